#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <tuple>

// The main of a benchmark of widgets: a QApplication (offscreen unless a platform is chosen),
// the module objects the widgets need (TObjects, created after it), then the benchmarks.
template <typename... TObjects> int RunWidgetBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    [[maybe_unused]] std::tuple<TObjects...> Objects;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
