// What --html costs: the bundled arena's 300 frames played as `play` plays them (in process, the
// trace off), without and with the page written to a file, and the page's size. The summary holds
// what the page adds (its recorder's frames, the picture and the page written) to at most 50 us per
// frame of the run, and the page to at most 2 MB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "BenchMain.h"
#include "scene/player/Options.h"
#include "scene/player/PageAssets.h"
#include "scene/player/Player.h"

namespace {

constexpr double kFrames = 300;
constexpr double kMaxAddedPerFrame = 50;         // microseconds the page adds to each frame of the run
constexpr double kMaxBytes = 2.0 * 1024 * 1024;  // the page of the arena's 300 frames

double g_plain = 0, g_page = 0, g_bytes = 0;

// One whole run in nanoseconds: load, 300 frames and the outputs.
double timedRun(const std::string& html) {
    std::vector<std::string> args = {std::string(PROJECT_SOURCE_DIR) + "/scenes/arena/arena.json", "--quiet"};
    if (!html.empty()) args.insert(args.end(), {"--html", html});
    const player::ParseResult parsed = player::parseArguments(args);
    if (!parsed.error.empty()) return -1;
    std::ostringstream out, err;
    const auto t0 = std::chrono::steady_clock::now();
    const int status = player::runPlayer(parsed.options, {out, err, false});
    const auto t1 = std::chrono::steady_clock::now();
    return status == player::kRan ? std::chrono::duration<double, std::nano>(t1 - t0).count() : -1;
}

void ArenaRunWithAndWithoutThePage(benchmark::State& state) {
    if (!player::pageLibrariesMissing().empty()) {
        state.SkipWithError("built without the page's libraries");
        return;
    }
    const std::string page = (std::filesystem::temp_directory_path() / "page-bench.html").string();
    double plain = 0, paged = 0;
    long runs = 0;
    for (auto _ : state) {
        const double a = timedRun(""), b = timedRun(page);
        if (a < 0 || b < 0) {
            state.SkipWithError("the arena does not run");
            return;
        }
        plain += a;
        paged += b;
        ++runs;
        state.SetIterationTime((a + b) * 1e-9);
    }
    std::error_code ec;
    g_bytes = static_cast<double>(std::filesystem::file_size(page, ec));
    std::filesystem::remove(page, ec);
    g_plain = plain / static_cast<double>(runs) / 1e6;
    g_page = paged / static_cast<double>(runs) / 1e6;
    state.counters["ms_per_run"] = g_plain;
    state.counters["ms_per_run_page"] = g_page;
    state.counters["page_bytes"] = g_bytes;
}
BENCHMARK(ArenaRunWithAndWithoutThePage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void summary() {
    if (g_plain <= 0) return;
    std::printf("The page (the arena, 300 frames, whole runs):\n");
    std::printf("  run without --html %.1f ms, with --html %.1f ms, the page %.0f bytes\n", g_plain, g_page, g_bytes);
    summaryLine("what --html adds per frame of the arena's run", (g_page - g_plain) * 1000 / kFrames, kMaxAddedPerFrame,
                "us");
    summaryLine("the arena's page (bytes)", g_bytes, kMaxBytes, "B");
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarksThenSummary(argc, argv, summary); }
