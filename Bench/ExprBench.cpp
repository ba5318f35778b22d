// Parse plus evaluate of the default insert texts and a typical calculator line, on one reused
// parser as the editor's Ctrl+Enter uses it, and on a parser made for the one run as the insert
// commands do.
#include "Core/Expr/ExprParser.h"

#include <benchmark/benchmark.h>

namespace {

const char* const LineText = "crlf() + chars('-', 80) + crlf()";
const char* const DateText = "date() + ' ' + time()";
const char* const LineDateText =
    "crlf() + chars('-', 29) + ' ' + date() + ' ' + time() + ' ' + chars('-', 30) + crlf()";
const char* const CalcText = "(12.5 * 4 + power(2, 10)) / 3";

void SharedParser(benchmark::State& State, const char* Text) {
    const QString Expr = QString::fromUtf8(Text);
    TExprParser Parser;
    for (auto _ : State) {
        Parser.Execute(Expr);
        benchmark::DoNotOptimize(Parser.GetResultAsString());
    }
}

void ParserPerRun(benchmark::State& State, const char* Text) {
    const QString Expr = QString::fromUtf8(Text);
    for (auto _ : State) {
        TExprParser Parser;
        Parser.Execute(Expr);
        benchmark::DoNotOptimize(Parser.GetResultAsString());
    }
}

} // namespace

BENCHMARK_CAPTURE(SharedParser, InsertLine, LineText);
BENCHMARK_CAPTURE(SharedParser, InsertDate, DateText);
BENCHMARK_CAPTURE(SharedParser, InsertLineDate, LineDateText);
BENCHMARK_CAPTURE(SharedParser, Calculation, CalcText);
BENCHMARK_CAPTURE(ParserPerRun, InsertDate, DateText);

BENCHMARK_MAIN();
