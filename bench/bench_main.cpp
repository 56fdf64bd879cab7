#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <malloc.h>

int main(int argc, char **argv)
{
    // The benchmarks measure memory handling as the program does it: large blocks stay in the heap.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
