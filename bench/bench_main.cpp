#include <benchmark/benchmark.h>

#include "SharedUni/sNKUtilsOS.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // The benchmarks measure memory handling as the program does it.
    SetUpProgramHeap();
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
