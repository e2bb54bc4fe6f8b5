// Destroying N objects in one frame: the frame that completes the destruction, for N = 10,000,
// 20,000 and 40,000 objects, each with a sphere collider, a tag and a parent shared by ten of
// them. The summary prints the time per object and the growth from one size to the next; a
// linear pass gives about 2x per doubling.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "BenchMain.h"
#include "engine/Physics.h"
#include "engine/World.h"

namespace {

using Clock = std::chrono::steady_clock;
std::map<int, double> gMs;  // objects -> fastest destroying frame, ms (the least disturbed by load)

void BM_DestroyAllInOneFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double fastest = 0;
    for (auto _ : state) {
        engine::World world;
        world.beginLoad();
        engine::SceneObject* group = nullptr;
        for (int i = 0; i < n; ++i) {
            if (i % 10 == 0) group = world.createObject("Group" + std::to_string(i));
            engine::SceneObject* o = world.createObject("Obj" + std::to_string(i), group);
            o->setTag(i % 2 ? "Enemy" : "Pickup");
            o->addComponent<engine::SphereCollider>();
        }
        world.endLoad();
        world.step(0.02f);
        // Children one by one (not their groups), as a game clears what it spawned.
        for (engine::SceneObject* o : world.objects())
            if (o->parent()) world.destroy(o);
        const auto t0 = Clock::now();
        world.step(0.02f);
        const auto t1 = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        state.SetIterationTime(ms * 1e-3);
        if (fastest == 0 || ms < fastest) fastest = ms;
    }
    gMs[n] = fastest;
    state.counters["ms_per_frame"] = gMs[n];
    state.counters["ns_per_object"] = gMs[n] * 1e6 / n;
}

BENCHMARK(BM_DestroyAllInOneFrame)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

void summary() {
    if (gMs.size() < 2) return;
    std::printf("\nDestroying N objects in one frame, fastest of the runs (linear: about 2x per doubling)\n");
    double previous = 0;
    for (const auto& [n, ms] : gMs) {
        std::printf("  %6d objects: %8.2f ms (%6.1f ns per object)", n, ms, ms * 1e6 / n);
        if (previous > 0) std::printf("  growth %.2fx", ms / previous);
        std::printf("\n");
        previous = ms;
    }
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenSummary(argc, argv, summary); }
