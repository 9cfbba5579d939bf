// 100,000 contacts saved and loaded beside writing and reading the same bytes with the same file routines (an
// atomic, flushed write; a whole-file read), so that the difference is the book format's own work.
#include "addressbook/agendafile.h"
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

} // namespace

// Argument: 0 plain, 1 encrypted.
BENCHMARK(BM_RawWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuardarAgenda)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerAgenda)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
