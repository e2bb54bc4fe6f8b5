// What --coverage costs the arena's frames: the bundled arena (its script included), from a fresh
// load, run for 60 untimed frames (the one-time work of the first ones, such as making the pool's
// shells and the recorder's rows for the machines it first sees) and then 300 timed ones, with and
// without the coverage recorder (made as the player makes it: before the frames, the loaded
// machines noted). The summary holds the frame with coverage to at most 10% over the one without.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchMain.h"
#include "ManualTime.h"
#include "fsm/Runtime.h"
#include "fsm/StockActions.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "scene/player/Coverage.h"

namespace {

constexpr long kWarmUp = 60;
constexpr long kFrames = 300;
constexpr double kMaxCost = 1.10;  // with coverage, at most 10% over the frame without it

// The script's scene loads and quits are not followed: the arena asks for neither in its frames.
struct NoHost : scene::ScriptHost {
    void loadScene(const std::string&) override {}
    void quit() override {}
};

struct Arena {
    fsm::TypeRegistry registry;
    engine::World world;
    scene::Script script;
    bool ok = false;
    Arena() {
        game::registerGameTypes(registry);
        fsm::useRegistry(world, &registry);
        fsm::runtime(world).seed(1);
        scene::LoadResult r =
            scene::loadSceneFile(std::string(PROJECT_SOURCE_DIR) + "/scenes/arena/arena.json", registry, world);
        ok = r.ok;
        script = std::move(r.script);
    }
    long frame = 0;
    void run(long frames) {
        NoHost host;
        for (const long end = frame + frames; frame < end; ++frame) {
            script.runDue(world, frame, world.time().time(), host);
            world.step(1.0f / 60.0f);
        }
    }
};

double g_plain = 0, g_covered = 0;

// One run of 300 frames from a fresh load, in nanoseconds; only the frames are timed.
double timedRun(bool coverage) {
    using Clock = std::chrono::steady_clock;
    auto arena = std::make_unique<Arena>();
    if (!arena->ok) return -1;
    std::unique_ptr<player::CoverageRecorder> recorder;
    if (coverage) {  // as the player makes it: before the frames, the loaded machines noted
        recorder = std::make_unique<player::CoverageRecorder>(arena->world);
        recorder->noteWorld(arena->registry);
    }
    arena->run(kWarmUp);  // the pool's shells made, every machine seen once
    const auto t0 = Clock::now();
    arena->run(kFrames);
    const auto t1 = Clock::now();
    if (recorder) benchmark::DoNotOptimize(recorder->totals().states);
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

// Each iteration runs the arena once without and once with coverage, so that both see the same
// machine load (the two figures are compared, not judged apart); the iteration's time is both.
void ArenaFrameWithAndWithoutCoverage(benchmark::State& state) {
    double plain = 0, covered = 0;
    long runs = 0;
    for (auto _ : state) {
        const double a = timedRun(false), b = timedRun(true);
        if (a < 0 || b < 0) {
            state.SkipWithError("the arena does not load");
            return;
        }
        plain += a;
        covered += b;
        ++runs;
        state.SetIterationTime((a + b) * 1e-9);
    }
    const double frames = static_cast<double>(runs * kFrames);
    g_plain = plain / frames / 1000.0;
    g_covered = covered / frames / 1000.0;
    state.counters["us_per_frame"] = g_plain;
    state.counters["us_per_frame_coverage"] = g_covered;
}
BENCHMARK(ArenaFrameWithAndWithoutCoverage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void summary() {
    if (g_plain <= 0) return;
    std::printf("Coverage (the arena, 300 frames after 60 from a fresh load):\n");
    std::printf("  frame without coverage %.2f us, with coverage %.2f us\n", g_plain, g_covered);
    summaryLine("arena frame with --coverage / without (ratio)", g_covered / g_plain, kMaxCost, "x");
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenSummary(argc, argv, summary); }
