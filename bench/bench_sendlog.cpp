// The send log at 100,000 rows: the load at start and the save at exit beside a raw read and write of the same
// bytes, and the date sort. Goals: load and save at most twice the raw figures, the date sort under 100 ms.
#include "base/atomicfile.h"
#include "base/cp1252.h"
#include "protection/buildconstants.h"
#include "sendlog/logfile.h"
#include "sendlog/logrows.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kRows = 100000;

// A log as a year of busy sending leaves it: a few rows a day, messages of 20 to 160 characters, some with line
// breaks and accents, a tenth with a contact's name.
SendLogModel makeLog(int rows) {
    QRandomGenerator rng(20070114);
    const QByteArray words = W("hola qué tal mañana te llamo luego vale perfecto nos vemos en el café a las cinco ");
    const QByteArray services[] = {"MGM", "Noxtrum", "Marbella", "Samsung", "Correo Orange"};
    SendLogModel log;
    log.rows().reserve(rows);
    const QDate first(2004, 1, 1);
    for (int i = 0; i < rows; ++i) {
        LogRow r;
        r.Destinatario = "6" + QByteArray::number(10000000 + rng.bounded(89999999));
        if (i % 10 == 0)
            r.Destinatario += " (Contacto " + QByteArray::number(i % 97) + ")";
        r.Fecha = LogDateText(first.addDays(i / 30));
        r.Hora = LogTimeText(QTime(rng.bounded(24), rng.bounded(60), rng.bounded(60)));
        const int length = 20 + int(rng.bounded(141));
        QByteArray message = words.repeated(3).mid(int(rng.bounded(40)), length);
        if (i % 7 == 0)
            message.insert(length / 2, "\r\n");
        r.Caracteres = QByteArray::number(message.size()).rightJustified(3, '0');
        r.Server = services[i % 5];
        r.Mensaje = message;
        log.append(r);
    }
    return log;
}

struct Fixture {
    QTemporaryDir dir;
    SendLogModel log = makeLog(kRows);
    QByteArray text = WriteLogText(log);
    QString logPath = dir.filePath(QStringLiteral("log.log"));
    QString rawPath = dir.filePath(QStringLiteral("raw.bin"));
    Fixture() {
        WriteFileAtomically(logPath, text, true);
        WriteFileAtomically(rawPath, text, true);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The yardstick for the load: reading the file's bytes whole.
void BM_RawRead(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QFile file(f.rawPath);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    state.SetBytesProcessed(state.iterations() * f.text.size());
}

// Read, decipher check, parse into rows.
void BM_Load(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        SendLogModel log;
        LoadLogFile(f.dir.path(), NoPasswordKey(), log);
        benchmark::DoNotOptimize(log.rows().size());
    }
    state.SetBytesProcessed(state.iterations() * f.text.size());
}

// The yardstick for the save: writing the same bytes the way every file of the program is written (a temporary
// file flushed to disk and renamed over the old one), once for the backup and once for the log.
void BM_RawWrite(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        WriteFileAtomically(f.rawPath + QStringLiteral(".bak"), f.text, true);
        WriteFileAtomically(f.rawPath, f.text, true);
    }
    state.SetBytesProcessed(state.iterations() * f.text.size());
}

// The exit save: the text, the backup copy, the new file.
void BM_Save(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        SaveLogFile(f.dir.path(), f.log, true, false, NoPasswordKey());
    state.SetBytesProcessed(state.iterations() * f.text.size());
}

// The text alone, without the disk.
void BM_WriteText(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteLogText(f.log));
    state.SetBytesProcessed(state.iterations() * f.text.size());
}

void BM_ReadText(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        SendLogModel log;
        ReadLogText(f.text, log);
        benchmark::DoNotOptimize(log.rows().size());
    }
    state.SetBytesProcessed(state.iterations() * f.text.size());
}

// The fixture's log with a damaged count line that claims as many rows as the file has bytes (up to 16.7 million):
// the load must refuse it after reading what is there, its memory following the bytes read. Reports the process's
// peak resident size.
void BM_LoadDamagedCount(benchmark::State& state) {
    Fixture& f = fixture();
    const qsizetype firstLine = f.text.indexOf("\r\n");
    const QByteArray rest = f.text.mid(firstLine);
    const QByteArray damaged = "6," + QByteArray::number(qMin<qsizetype>(f.text.size(), 16777216)) + rest;
    QTemporaryDir dir;
    WriteFileAtomically(dir.filePath(QStringLiteral("log.log")), damaged, true);
    for (auto _ : state) {
        SendLogModel log;
        const LogLoad load = LoadLogFile(dir.path(), NoPasswordKey(), log);
        if (load.saveAllowed)
            state.SkipWithError("the damaged log was taken");
        benchmark::DoNotOptimize(log.rows().size());
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(state.iterations() * damaged.size());
}

// Newest first and oldest first in turn, so that every run moves the rows.
void BM_DateSort(benchmark::State& state) {
    QList<LogRow> rows = fixture().log.rows();
    bool newest = true;
    for (auto _ : state) {
        SortByDate(rows, newest);
        newest = !newest;
    }
    state.SetItemsProcessed(state.iterations() * rows.size());
}

// Keeps each benchmark's times per iteration (the median when repeated) for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0;
        double cpu = 0;
    };

    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const Times t{r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            if (r.run_type == Run::RT_Iteration)
                times.emplace(r.run_name.function_name, t); // the first run
            else if (r.aggregate_name == "median")
                times[r.run_name.function_name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> times;
};

void printRatio(const RatioReporter& reporter, const char* what, const char* of, const char* to) {
    const auto a = reporter.times.find(of);
    const auto b = reporter.times.find(to);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second.real <= 0 || b->second.cpu <= 0)
        return;
    std::printf("%s: %.2f real time, %.2f CPU time (goal: at most 2.00)\n", what, a->second.real / b->second.real,
                a->second.cpu / b->second.cpu);
}

} // namespace

BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDamagedCount)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    printRatio(reporter, "load / raw read", "BM_Load", "BM_RawRead");
    printRatio(reporter, "save / raw write", "BM_Save", "BM_RawWrite");
    const auto sort = reporter.times.find("BM_DateSort");
    if (sort != reporter.times.end())
        std::printf("date sort of %d rows: %.1f ms real time, %.1f ms CPU time (goal: under 100 ms)\n", kRows,
                    sort->second.real, sort->second.cpu);
    return 0;
}
