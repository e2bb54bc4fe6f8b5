// The main-thread queue: what a drain costs a frame with nothing to do, with one ad SDK attached
// (its drain listener wakes the SDK's thread), and per announced report handed over by the SDK's
// thread and run. Counter: ns_per_report.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "engine/MainThreadQueue.h"
#include "engine/World.h"
#include "sdk/Ads.h"

namespace {

void BM_EmptyDrain(benchmark::State& state) {
    engine::MainThreadQueue q;
    double now = 0;
    for (auto _ : state) benchmark::DoNotOptimize(q.drain(now += 0.016).ran);
}
BENCHMARK(BM_EmptyDrain);

void BM_DrainWithAnIdleSdk(benchmark::State& state) {
    engine::World w;
    sdk::ads::ads(w).initialize(nullptr);  // starts the SDK's thread
    w.step(0.016f);
    double now = 1;
    for (auto _ : state) benchmark::DoNotOptimize(w.mainThread().drain(now += 0.016).ran);
}
BENCHMARK(BM_DrainWithAnIdleSdk);

// `range(0)` load completions announced at once, all due in the next frame. A frame's drain runs
// at the time the frame starts, so the reports announced in one iteration are handled by the next
// iteration's step; the one frame after the loop handles the last batch before the count.
void BM_ReportsHandedOverBySdkThread(benchmark::State& state) {
    const int reports = static_cast<int>(state.range(0));
    engine::World w;
    auto& sdk = sdk::ads::ads(w);
    long handled = 0;
    for (auto _ : state) {
        for (int i = 0; i < reports; ++i)
            sdk.loadInterstitial("unit", {}, [&w, &handled](auto, auto, sdk::ads::ReportTime due) {
                w.mainThread().post(due, [&handled] { ++handled; });
            });
        w.step(1.0f);  // the default latency of 0.5 s has passed
    }
    w.step(1.0f);  // the drain that reaches the last batch's due time
    state.counters["ns_per_report"] = benchmark::Counter(static_cast<double>(state.iterations()) * reports,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (handled != static_cast<long>(state.iterations()) * reports) state.SkipWithError("reports were lost");
}
BENCHMARK(BM_ReportsHandedOverBySdkThread)->Arg(1)->Arg(100);

}  // namespace

BENCH_MAIN()
