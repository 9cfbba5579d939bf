// 100,000 contacts saved and loaded beside writing and reading the same bytes with the same file routines (an
// atomic, flushed write; a whole-file read), so that the difference is the book format's own work.
#include "addressbook/agendafile.h"
#include "addressbook/contactfiles.h"
#include "base/atomicfile.h"
#include "base/cp1252.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kContacts = 100000;

// A book of plausible contacts: a name, a nine-digit number and, for every third one, a note.
AgendaRows makeBook() {
    static const char* const names[] = {"Ana", "Bea", "Carlos", "Dolores", "Eugenio", "Fátima", "Gonzalo", "Íñigo"};
    AgendaRows rows;
    rows.reserve(kContacts);
    for (int i = 0; i < kContacts; ++i) {
        const QByteArray name = W(names[i % 8]) + ' ' + QByteArray::number(i);
        const QByteArray number = QByteArray::number(600000000 + i);
        rows.append(Agenda::MakeRow(name, number, i % 3 == 0 ? W("Trabajo, móvil de empresa") : QByteArray()));
    }
    return rows;
}

const AgendaRows& book() {
    static const AgendaRows rows = makeBook();
    return rows;
}

QString filePath() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("Agenda.ini"));
}

const QByteArray kKey = "clave-de-prueba";

void BM_RawWrite(benchmark::State& state) {
    const QByteArray bytes = GuardarAgenda(book(), state.range(0) != 0, kKey);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomically(filePath(), bytes, true));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_GuardarAgenda(benchmark::State& state) {
    const bool encrypted = state.range(0) != 0;
    const qsizetype size = GuardarAgenda(book(), encrypted, kKey).size();
    for (auto _ : state)
        benchmark::DoNotOptimize(GuardarAgenda(filePath(), book(), encrypted, kKey));
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_RawRead(benchmark::State& state) {
    WriteFileAtomically(filePath(), GuardarAgenda(book(), state.range(0) != 0, kKey), true);
    QByteArray bytes;
    for (auto _ : state) {
        ReadWholeFile(filePath(), bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_LeerAgenda(benchmark::State& state) {
    const QByteArray bytes = GuardarAgenda(book(), state.range(0) != 0, kKey);
    WriteFileAtomically(filePath(), bytes, true);
    for (auto _ : state) {
        AgendaRows rows;
        if (LeerAgenda(filePath(), kKey, AskAgendaKey(), rows) != AgendaRead::Ok || rows.size() != kContacts)
            state.SkipWithError("the book did not read back");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// A CSV from another program in no particular order, of about the given size in MB, read and added to the 100,000
// contacts of the book, as "contacts --import" does.
QByteArray shuffledCsv(int megabytes) {
    QByteArray csv = "Nombre,Tel\xC3\xA9" "fono,Notas\r\n";
    quint32 seed = 12345;
    while (csv.size() < qsizetype(megabytes) * 1024 * 1024) {
        seed = seed * 1103515245u + 12345u;
        csv += "Contacto " + QByteArray::number(seed % 1000003u) + ",+34 6" +
               QByteArray::number(10000000 + seed % 89999999u) + ",importado de otro programa\r\n";
    }
    return csv;
}

void BM_ImportCsv(benchmark::State& state) {
    const QByteArray csv = shuffledCsv(int(state.range(0)));
    for (auto _ : state) {
        AgendaRows rows = book();
        ContactImport imported = ImportCsv(csv);
        Agenda::AddAll(rows, std::move(imported.rows));
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(state.iterations() * csv.size());
}

} // namespace

// Argument: MB of CSV.
BENCHMARK(BM_ImportCsv)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
// Argument: 0 plain, 1 encrypted.
BENCHMARK(BM_RawWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuardarAgenda)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerAgenda)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
