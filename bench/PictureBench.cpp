// What the player's outputs cost as a run grows: the picture's labels for 1k to 16k objects, at one
// spot and spread out; the report and its comparison with a stored one for 25k to 200k save keys.
// Each should grow about linearly (Complexity reports the fit).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/World.h"
#include "scene/player/Expect.h"
#include "scene/player/Labels.h"
#include "scene/player/Report.h"
#include "scene/player/Svg.h"
#include "sdk/SaveData.h"

namespace {

// n labels for anchors at one spot (crowd) or scattered over a 760-unit square.
void placeLabels(benchmark::State& state, bool crowd) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> xy(0, 760);
    std::vector<std::pair<float, float>> anchors;
    for (int i = 0; i < n; ++i) anchors.emplace_back(crowd ? 380.0f : xy(rng), crowd ? 380.0f : xy(rng));
    for (auto _ : state) {
        player::LabelPlacer p(800);
        for (const auto& [x, y] : anchors) benchmark::DoNotOptimize(p.place(x, y, 60, 11, 4));
    }
    state.SetComplexityN(n);
}
void LabelsAtOneSpot(benchmark::State& state) { placeLabels(state, true); }
void LabelsSpread(benchmark::State& state) { placeLabels(state, false); }
BENCHMARK(LabelsAtOneSpot)->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(LabelsSpread)->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Unit(benchmark::kMillisecond)->Complexity();

// The whole picture of n objects that stayed at one spot (a dot and a name each).
void PictureOfACrowd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<player::ObjectTrack> tracks;
    for (int i = 0; i < n; ++i) tracks.push_back({"Shell/" + std::to_string(i), {engine::Vec2(1, 2)}});
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string svg = player::renderSvg(tracks, {}, "crowd");
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(n);
}
BENCHMARK(PictureOfACrowd)->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Unit(benchmark::kMillisecond)->Complexity();

// A world whose save cache holds n keys.
struct SavedWorld {
    engine::World world;
    explicit SavedWorld(int n) {
        sdk::SaveData& s = sdk::SaveData::of(world);
        for (int i = 0; i < n; ++i) s.set("key" + std::to_string(i), std::int32_t{i});
    }
    player::Json report() { return player::buildReport(world, nullptr, player::RunFacts{"saves", 1, {}, ""}); }
};

void ReportOfManySaveKeys(benchmark::State& state) {
    SavedWorld w(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(player::dumpReadable(w.report()).size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ReportOfManySaveKeys)->RangeMultiplier(2)->Range(25000, 200000)->Unit(benchmark::kMillisecond)->Complexity();

// Reading a stored report of n save keys and comparing the run's with it (--expect).
void ExpectManySaveKeys(benchmark::State& state) {
    SavedWorld w(static_cast<int>(state.range(0)));
    const player::Json report = w.report();
    const std::string stored = player::dumpReadable(report);
    for (auto _ : state) {
        player::Json expected;
        std::vector<scene::Diagnostic> diags;
        if (!player::parseExpectedReport(stored, "stored.json", expected, diags)) state.SkipWithError("unreadable");
        benchmark::DoNotOptimize(player::compareReports(expected, report).size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ExpectManySaveKeys)->RangeMultiplier(2)->Range(25000, 200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
