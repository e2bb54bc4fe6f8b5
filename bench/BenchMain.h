#pragma once
// The main of every benchmark program: runs the benchmarks, prints a summary when the program has
// one, and exits 1 when any benchmark failed (SkipWithError), so a wrong figure cannot pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace bench_main {

// The display the command line asks for (console, JSON, CSV), noting whether any run failed.
class FailureNoting : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.error_occurred) ++failed;
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }
    int failed = 0;

private:
    benchmark::BenchmarkReporter* display_ = benchmark::CreateDefaultDisplayReporter();  // the library's
};

}  // namespace bench_main

inline int runBenchmarksThenSummary(int argc, char** argv, void (*summary)()) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench_main::FailureNoting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (summary) summary();
    if (reporter.failed > 0) {
        std::fprintf(stderr, "%d benchmark(s) failed\n", reporter.failed);
        return 1;
    }
    return 0;
}

// One line of a summary: the figure, its target and whether it is met.
inline void summaryLine(const char* what, double value, double target, const char* unit) {
    std::printf("  %-64s %8.2f %-2s (target <= %.4g) %s\n", what, value, unit, target,
                value <= target ? "met" : "MISSED");
}

// For a program without a summary, in place of BENCHMARK_MAIN().
#define BENCH_MAIN() \
    int main(int argc, char** argv) { return runBenchmarksThenSummary(argc, argv, nullptr); }
