#pragma once
// Benchmarks that time their own work: each iteration's time is what `work` took, and the result is
// the mean per unit of work.
//
//   const double perOp = nsPerUnit(state, kOpsPerIteration, [&] { ... kOpsPerIteration ops ... });
#include <benchmark/benchmark.h>

#include <chrono>

// Runs `work` once per benchmark iteration, reports its time as the iteration's manual time, and
// returns the mean nanoseconds per unit, one call of `work` doing `units` units.
template <class Work>
double nsPerUnit(benchmark::State& state, long units, Work&& work) {
    using Clock = std::chrono::steady_clock;
    double totalNs = 0;
    long done = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        work();
        const auto t1 = Clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        state.SetIterationTime(ns * 1e-9);
        totalNs += ns;
        done += units;
    }
    return done > 0 ? totalNs / static_cast<double>(done) : 0.0;
}
