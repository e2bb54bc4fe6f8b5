// What a live reload (play --watch) costs the frame it lands in, on the arena: the edited file
// checked and read into the running world, and the replaced machines handed over, for a save that
// changes nothing and for an edit of a definition that a guard runs (alternately the pause of the
// Gun definition's Reload state and back), against loading the arena into a fresh world.
//
// Target, in the summary: a reload fits in one frame at 60 frames a second (16.7 ms).
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "fsm/StockActions.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "scene/player/Reload.h"

namespace {

std::string arenaText() {
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/scenes/arena/arena.json", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The arena with the Gun definition's pause to reload set to `seconds`.
std::string withReloadPause(std::string text, const char* seconds) {
    const std::string pause = R"({ "type": "Wait", "fields": { "time": 0.5 } } ],
          "transitions": { "FINISHED": "Fire" } })";
    const std::size_t at = text.find(pause);
    if (at != std::string::npos) text.replace(at + pause.find("0.5"), 3, seconds);
    return text;
}

// The player's reload step: the edit read in, each replaced machine handed over.
bool reload(const std::string& before, const std::string& now, const fsm::TypeRegistry& registry,
            engine::World& world) {
    scene::ReloadResult r = scene::reloadSceneText(before, now, "arena.json", registry, world);
    if (!r.ok) return false;
    std::vector<player::HostSwap> swaps;
    for (const scene::ReloadResult::Swap& s : r.machines) {
        fsm::StatecraftFSM& host = player::replaceMachine(*s.running, *s.edited, registry);
        swaps.emplace_back(&host == s.running ? s.edited : s.running, &host);
    }
    player::redirectToNewHosts(world, registry, swaps);
    benchmark::DoNotOptimize(r);
    return true;
}

// Arg 0: a save that changes nothing; 1: the Gun definition edited, back and forth.
void ReloadArena(benchmark::State& state) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    engine::World world;
    fsm::useRegistry(world, &registry);
    const std::string arena = arenaText();
    const std::string edited = state.range(0) ? withReloadPause(arena, "0.9") : arena + "\n";
    if (edited == arena) {
        state.SkipWithError("the arena has no Gun definition to edit");
        return;
    }
    if (!scene::loadSceneText(arena, "arena.json", registry, world).ok) {
        state.SkipWithError("the arena does not load");
        return;
    }
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
    bool there = false;  // whether the world runs `edited`
    for (auto _ : state) {
        const bool ok = there ? reload(edited, arena, registry, world) : reload(arena, edited, registry, world);
        if (!ok) {
            state.SkipWithError("the reload did not load");
            break;
        }
        there = !there;
        state.PauseTiming();
        world.step(1.0f / 60);  // the frame that completes the replaced hosts' destruction
        state.ResumeTiming();
    }
}
BENCHMARK(ReloadArena)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void LoadArena(benchmark::State& state) {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    const std::string arena = arenaText();
    for (auto _ : state) {
        engine::World world;
        fsm::useRegistry(world, &registry);
        benchmark::DoNotOptimize(scene::loadSceneText(arena, "arena.json", registry, world));
    }
}
BENCHMARK(LoadArena)->Unit(benchmark::kMillisecond)->Iterations(50);

// Measured again outside the library's loop for the summary: the slower of the two reloads.
void summary() {
    fsm::TypeRegistry registry;
    game::registerGameTypes(registry);
    engine::World world;
    fsm::useRegistry(world, &registry);
    const std::string arena = arenaText(), edited = withReloadPause(arena, "0.9");
    if (!scene::loadSceneText(arena, "arena.json", registry, world).ok) return;
    constexpr int kRounds = 40;
    double worst = 0;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        reload(i % 2 ? edited : arena, i % 2 ? arena : edited, registry, world);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, ms);
        world.step(1.0f / 60);
    }
    std::printf("\nLive reload of the arena (the slowest of %d edits of the Gun definition):\n", kRounds);
    summaryLine("a reload, in the frame it lands in", worst, 1000.0 / 60, "ms");
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenSummary(argc, argv, summary); }
