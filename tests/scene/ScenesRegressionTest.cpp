// Every scene under scenes/ (in subfolders too) that has a stored report at the same place under
// scenes/expected/ (scenes/arena/arena.json: scenes/expected/arena/arena.json) is run by the player
// with the default options and must reproduce that report (play --expect). After an intended change,
// refresh the stored report with:
//   build/play scenes/<name>.json --quiet --report scenes/expected/<name>.json
// and a stored report must be byte-identical to what the player writes now.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "scene/player/Player.h"

namespace fs = std::filesystem;

namespace {
fs::path sourceDir() { return fs::path(PROJECT_SOURCE_DIR); }

// Every scene file under scenes/, outside scenes/expected/, as its path relative to scenes/ without
// the extension ("demo", "arena/arena"), sorted.
std::vector<std::string> sceneNames() {
    const fs::path root = sourceDir() / "scenes";
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && it->path() == root / "expected") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().extension() == ".json")
            names.push_back(fs::relative(it->path(), root).replace_extension().generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> scenesWithExpectedReports() {
    std::vector<std::string> names;
    for (const std::string& name : sceneNames())
        if (fs::exists(sourceDir() / "scenes" / "expected" / (name + ".json"))) names.push_back(name);
    return names;
}

int play(const std::vector<std::string>& args, std::string& errText) {
    const player::ParseResult parsed = player::parseArguments(args);
    EXPECT_EQ(parsed.error, "");
    std::ostringstream out, err;
    const int status = player::runPlayer(parsed.options, {out, err, false});
    errText = err.str();
    return status;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(ScenesRegression, EveryStoredReportIsReproduced) {
    const std::vector<std::string> names = scenesWithExpectedReports();
    // The demo always has one, and so does the arena in its folder; without them this test would
    // check nothing, or nothing below the top folder.
    ASSERT_NE(std::find(names.begin(), names.end(), "demo"), names.end());
    ASSERT_NE(std::find(names.begin(), names.end(), "arena/arena"), names.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string err;
        const fs::path scene = sourceDir() / "scenes" / (name + ".json");
        const fs::path expected = sourceDir() / "scenes" / "expected" / (name + ".json");
        EXPECT_EQ(play({scene.string(), "--quiet", "--expect", expected.string()}, err), player::kRan) << err;
    }
}

// --expect compares values and tolerates layouts the player wrote before; the stored file itself
// must be what the player writes today, byte for byte, so that a refresh on an untouched tree
// changes nothing.
TEST(ScenesRegression, EveryStoredReportIsByteIdenticalToWhatThePlayerWritesNow) {
    const fs::path dir = fs::temp_directory_path() / ("play-stored-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::vector<std::string> names = scenesWithExpectedReports();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string err;
        const fs::path scene = sourceDir() / "scenes" / (name + ".json");
        const fs::path stored = sourceDir() / "scenes" / "expected" / (name + ".json");
        const fs::path now = dir / "now.json";
        ASSERT_EQ(play({scene.string(), "--quiet", "--report", now.string()}, err), player::kRan) << err;
        const std::string want = readFile(now);
        const std::string have = readFile(stored);
        if (want == have) continue;
        // The first line that differs, so the failure says where.
        std::istringstream a(have), b(want);
        std::string la, lb;
        int line = 1;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
        ADD_FAILURE() << "scenes/expected/" << name << ".json differs from what the player writes now at line " << line
                      << ":\n  stored: " << la << "\n  now:    " << lb << "\nrefresh it with: build/play scenes/"
                      << name << ".json --quiet --report scenes/expected/" << name << ".json (and review the diff)";
    }
    fs::remove_all(dir);
}

TEST(ScenesRegression, EverySceneRunsWithoutErrors) {
    const std::vector<std::string> names = sceneNames();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string err;
        const fs::path scene = sourceDir() / "scenes" / (name + ".json");
        EXPECT_EQ(play({scene.string(), "--quiet", "--frames", "30"}, err), player::kRan) << err;
    }
    EXPECT_GT(names.size(), 0u);
}

TEST(ScenesRegression, TwoRunsWriteByteIdenticalReportsAndTraces) {
    const fs::path dir = fs::temp_directory_path() / ("play-determinism-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string scene = (sourceDir() / "scenes" / "demo.json").string();
    std::string err;
    for (const char* run : {"a", "b"}) {
        const std::string base = (dir / run).string();
        ASSERT_EQ(play({scene, "--quiet", "--report", base + ".json", "--trace", base + ".jsonl"}, err), player::kRan)
            << err;
    }
    EXPECT_EQ(readFile(dir / "a.json"), readFile(dir / "b.json"));
    EXPECT_EQ(readFile(dir / "a.jsonl"), readFile(dir / "b.jsonl"));
    EXPECT_FALSE(readFile(dir / "a.jsonl").empty());
    fs::remove_all(dir);
}

TEST(ScenesRegression, AChangedReportFailsWithExitStatusThree) {
    const fs::path dir = fs::temp_directory_path() / ("play-expect-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string scene = (sourceDir() / "scenes" / "demo.json").string();
    const std::string report = (dir / "r.json").string();
    std::string err;
    ASSERT_EQ(play({scene, "--quiet", "--report", report}, err), player::kRan) << err;
    // Fewer frames: the machines end elsewhere and the frame count differs.
    EXPECT_EQ(play({scene, "--quiet", "--frames", "10", "--expect", report}, err), player::kExpectFailed);
    EXPECT_NE(err.find("/frames: expected "), std::string::npos) << err;
    fs::remove_all(dir);
}

TEST(ScenesRegression, ABadSceneIsExitStatusOne) {
    std::string err;
    EXPECT_EQ(play({(sourceDir() / "scenes" / "no-such-scene.json").string(), "--quiet"}, err), player::kBadScene);
    EXPECT_NE(err.find("no-such-scene.json"), std::string::npos) << err;
}
