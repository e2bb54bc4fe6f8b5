#pragma once
// The main of a benchmark program that prints its figures against their targets once every
// benchmark has run.
#include <benchmark/benchmark.h>

inline int runBenchmarksThenSummary(int argc, char** argv, void (*summary)()) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary();
    return 0;
}
