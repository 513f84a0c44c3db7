#pragma once

// main() of the benchmarks whose cases build widgets: an offscreen application (unless another
// platform is asked for) lives around the run and ends before the program does, so the font
// caches the widgets fill go with it and the sanitizer's leak check at exit stays clean.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

namespace BenchPairs {

// `before` and `after` run inside the application, around the benchmarks.
inline int runInApplication(int argc, char** argv, const std::function<void()>& before,
                            const std::function<void()>& after)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    before();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        after();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    after();
    return 0;
}

}  // namespace BenchPairs
