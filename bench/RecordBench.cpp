// What `play --record` costs: the arena scene run in process for 600 frames, traced (to memory) and
// with --quiet, each without and with --record (the trace's lines kept and digested each frame,
// every input passing the gate, the replay file written at the end). A summary with the target
// (recording adds at most 10% to the arena's frame time) follows the table.
//
// A run of 600 frames is short and this machine is shared, so the figures are made steady three
// ways: each iteration runs the pair, plain and recorded, one after the other (in turn which goes
// first), so a change in the machine's speed falls on both; the cost is the median of the pairs'
// ratios, which one slow run cannot move; and the runs' files (the temporary save folder, which the
// arena commits with fsync, and the replay) are kept in memory where /dev/shm is there, so the
// disk's latency, which other work on the machine sets, does not show as either run's time.
// Counters: plain_ns_per_frame, recorded_ns_per_frame (medians) and cost_pct.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scene/player/Player.h"

namespace {

constexpr long kFrames = 600;
constexpr double kTarget = 0.10;

struct Row {
    double plainNs = 0, recordedNs = 0;  // per frame, the medians
    double cost = 0;                     // the median of recorded / plain, less one
    double lowest = 0, highest = 0;      // the quarter of pairs either side of it
    long pairs = 0;
};
std::map<std::string, Row> gRows;

std::string replayPath() {
    return (std::filesystem::temp_directory_path() / ("record-bench-" + std::to_string(::getpid()) + ".json")).string();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// One run of the arena: its wall time in seconds, or a negative number after SkipWithError.
double runOnce(benchmark::State& state, const player::Options& options) {
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    const int status = player::runPlayer(options, {out, err, false});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (status != player::kRan) {
        state.SkipWithError(("the arena did not run: " + err.str()).c_str());
        return -1;
    }
    return took.count();
}

bool parse(benchmark::State& state, bool quiet, const std::string& record, player::Options& out) {
    std::vector<std::string> args = {std::string(PROJECT_SOURCE_DIR) + "/scenes/arena/arena.json", "--frames",
                                     std::to_string(kFrames)};
    if (quiet) args.emplace_back("--quiet");
    if (!record.empty()) args.insert(args.end(), {"--record", record});
    const player::ParseResult parsed = player::parseArguments(args);
    if (!parsed.error.empty()) {
        state.SkipWithError(parsed.error.c_str());
        return false;
    }
    out = parsed.options;
    return true;
}

void runPair(benchmark::State& state, bool quiet, const char* row) {
    const std::string replay = replayPath();
    player::Options plain, recorded;
    if (!parse(state, quiet, "", plain) || !parse(state, quiet, replay, recorded)) return;
    std::vector<double> plainSeconds, recordedSeconds, ratios;
    for (auto _ : state) {
        const bool plainFirst = plainSeconds.size() % 2 == 0;
        const double first = runOnce(state, plainFirst ? plain : recorded);
        const double second = first < 0 ? -1 : runOnce(state, plainFirst ? recorded : plain);
        if (second < 0) break;
        const double a = plainFirst ? first : second, b = plainFirst ? second : first;
        state.SetIterationTime(a + b);
        plainSeconds.push_back(a);
        recordedSeconds.push_back(b);
        ratios.push_back(b / a);
    }
    std::filesystem::remove(replay);
    if (ratios.empty()) return;
    Row r;
    r.plainNs = median(plainSeconds) * 1e9 / kFrames;
    r.recordedNs = median(recordedSeconds) * 1e9 / kFrames;
    r.cost = median(ratios) - 1;
    r.lowest = quantile(ratios, 0.25) - 1;
    r.highest = quantile(ratios, 0.75) - 1;
    r.pairs = static_cast<long>(ratios.size());
    state.counters["plain_ns_per_frame"] = r.plainNs;
    state.counters["recorded_ns_per_frame"] = r.recordedNs;
    state.counters["cost_pct"] = r.cost * 100;
    gRows[row] = r;
}

// The trace printed (to memory), as `play SCENE --record FILE` runs; and --quiet, where recording
// also formats the trace lines that a quiet run skips.
void BM_ArenaTracedPair(benchmark::State& state) { runPair(state, false, "traced"); }
void BM_ArenaQuietPair(benchmark::State& state) { runPair(state, true, "quiet"); }

BENCHMARK(BM_ArenaTracedPair)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ArenaQuietPair)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void summary() {
    std::printf("\nRecording the arena, %ld frames (target: at most +%.0f%% of its frame time)\n", kFrames,
                kTarget * 100);
    for (const char* row : {"traced", "quiet"}) {
        if (!gRows.count(row)) continue;
        const Row& r = gRows[row];
        std::printf(
            "  %-6s %8.0f ns per frame, %8.0f ns recorded: %+6.1f%% (middle half of %ld pairs %+.1f%% to "
            "%+.1f%%) %s\n",
            row, r.plainNs, r.recordedNs, r.cost * 100, r.pairs, r.lowest * 100, r.highest * 100,
            r.cost <= kTarget ? "met" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before any run asks for the temporary folder.
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        ::setenv("TMPDIR", "/dev/shm", 1);
    return runBenchmarksThenSummary(argc, argv, summary);
}
