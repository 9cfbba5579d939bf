#include "base/cp1252.h"
#include "base/httpfunctions.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

constexpr int kMegabyte = 1 << 20;

// A page of ordinary markup of about the given size, with one marker pair and one form field near its end.
QByteArray makePage(int size) {
    const QByteArray row(
        "<tr><td class=\"c\">Texto de relleno</td><td><a href=\"/x.php?a=1&b=2\">enlace</a></td></tr>\n");
    QByteArray page("<html><body><table>\n");
    page.reserve(size + 256);
    while (page.size() < size)
        page += row;
    page += "<p>Puntos: 125<br><form action=\"/envio.php\"><input type=\"hidden\" name=\"__VIEWSTATE\" "
            "value=\"dDwtMTI3OTMzNDM4NDs7Pg==\"></form></body></html>";
    return page;
}

// A raw answer of about the given size made only of headers, half of them Set-Cookie.
QByteArray makeAnswer(int size) {
    QByteArray answer("HTTP/1.1 200 OK\r\n");
    answer.reserve(size + 256);
    for (int i = 0; answer.size() < size; ++i) {
        answer += "Set-Cookie: SESSION" + QByteArray::number(i) + "=abcdef0123456789; path=/; HttpOnly\r\n";
        answer += "X-Filler: " + QByteArray(40, 'z') + "\r\n";
    }
    answer += "\r\n";
    return answer;
}

QByteArray makeText(int size) {
    const QByteArray sample = W("Hola, ¿qué tal? Mañana a las 5 en el café. ");
    return sample.repeated(size / sample.size() + 1).left(size);
}

void BM_TextBetween(benchmark::State& state) {
    const QByteArray page = makePage(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextBetween("Puntos: ", "<", page));
    state.SetBytesProcessed(state.iterations() * page.size());
}

void BM_ExtractCookies(benchmark::State& state) {
    const QByteArray answer = makeAnswer(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExtractCookies(answer));
    state.SetBytesProcessed(state.iterations() * answer.size());
}

void BM_FieldValue(benchmark::State& state) {
    const QByteArray page = makePage(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FieldValue(page, "__VIEWSTATE"));
    state.SetBytesProcessed(state.iterations() * page.size());
}

void BM_CadenaEscape(benchmark::State& state) {
    const QByteArray text = makeText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CadenaEscape(text, true));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_ReplaceMap(benchmark::State& state) {
    const QByteArray text = makeText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceMap(text, SamsungTextMap()));
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

// 1 MB and 4 MB: linear code shows the same MB/s at both sizes.
BENCHMARK(BM_TextBetween)->Arg(kMegabyte)->Arg(4 * kMegabyte)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractCookies)->Arg(kMegabyte)->Arg(4 * kMegabyte)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldValue)->Arg(kMegabyte)->Arg(4 * kMegabyte)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CadenaEscape)->Arg(kMegabyte)->Arg(4 * kMegabyte)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceMap)->Arg(kMegabyte)->Arg(4 * kMegabyte)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
