// What `play --record` costs: the arena scene run in process for 600 frames with --quiet, without
// and with --record (the trace's lines kept and digested each frame, every input passing the gate,
// the replay file written at the end). Counter: ns_per_frame. A summary with the target (recording
// adds at most 10% to the arena's frame time) follows the table.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "scene/player/Player.h"

namespace {

constexpr long kFrames = 600;
constexpr double kTarget = 0.10;
std::map<std::string, double> gNs;  // ns per frame, by run

const std::string kReplay =
    (std::filesystem::temp_directory_path() / ("record-bench-" + std::to_string(::getpid()) + ".json")).string();

void runArena(benchmark::State& state, bool record, bool quiet, const char* key) {
    std::vector<std::string> args = {std::string(PROJECT_SOURCE_DIR) + "/scenes/arena/arena.json", "--frames",
                                     std::to_string(kFrames)};
    if (quiet) args.emplace_back("--quiet");
    if (record) args.insert(args.end(), {"--record", kReplay});
    const player::ParseResult parsed = player::parseArguments(args);
    if (!parsed.error.empty()) {
        state.SkipWithError(parsed.error.c_str());
        return;
    }
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        const auto start = std::chrono::steady_clock::now();
        const int status = player::runPlayer(parsed.options, {out, err, false});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (status != player::kRan) {
            state.SkipWithError(("the arena did not run: " + err.str()).c_str());
            return;
        }
        state.SetIterationTime(took.count());
        seconds += took.count();
        ++runs;
    }
    std::filesystem::remove(kReplay);
    const double ns = seconds * 1e9 / static_cast<double>(runs * kFrames);
    state.counters["ns_per_frame"] = ns;
    gNs[key] = ns;
}

// The trace printed (to memory), as `play SCENE --record FILE` runs; and --quiet, where recording
// also formats the trace lines that a quiet run skips.
void BM_Arena(benchmark::State& state) { runArena(state, false, false, "plain"); }
void BM_ArenaRecorded(benchmark::State& state) { runArena(state, true, false, "recorded"); }
void BM_ArenaQuiet(benchmark::State& state) { runArena(state, false, true, "quiet"); }
void BM_ArenaQuietRecorded(benchmark::State& state) { runArena(state, true, true, "quiet recorded"); }

BENCHMARK(BM_Arena)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ArenaRecorded)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ArenaQuiet)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ArenaQuietRecorded)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void summary() {
    std::printf("\nRecording the arena, %ld frames (target: at most +%.0f%% of its frame time)\n", kFrames,
                kTarget * 100);
    for (const auto& [plain, recorded] :
         {std::pair<std::string, std::string>{"plain", "recorded"}, {"quiet", "quiet recorded"}}) {
        if (!gNs.count(plain) || !gNs.count(recorded)) continue;
        const double cost = gNs[recorded] / gNs[plain] - 1;
        std::printf("  %-6s %8.0f ns per frame, %8.0f ns recorded: %+6.1f%% %s\n",
                    plain == "quiet" ? "quiet" : "traced", gNs[plain], gNs[recorded], cost * 100,
                    cost <= kTarget ? "met" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenSummary(argc, argv, summary); }
