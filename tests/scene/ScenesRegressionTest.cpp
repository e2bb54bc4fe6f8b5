// Every scene under scenes/ that has a stored report in scenes/expected/<name>.json is run by the
// player with the default options and must reproduce that report (play --expect). After an intended
// change, refresh the stored report with:
//   build/play scenes/<name>.json --quiet --report scenes/expected/<name>.json
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "scene/player/Player.h"

namespace fs = std::filesystem;

namespace {
fs::path sourceDir() { return fs::path(PROJECT_SOURCE_DIR); }

std::vector<std::string> scenesWithExpectedReports() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sourceDir() / "scenes"))
        if (e.path().extension() == ".json" && fs::exists(sourceDir() / "scenes" / "expected" / e.path().filename()))
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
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
    // The demo always has one; without it this test would check nothing.
    ASSERT_NE(std::find(names.begin(), names.end(), "demo"), names.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string err;
        const fs::path scene = sourceDir() / "scenes" / (name + ".json");
        const fs::path expected = sourceDir() / "scenes" / "expected" / (name + ".json");
        EXPECT_EQ(play({scene.string(), "--quiet", "--expect", expected.string()}, err), player::kRan) << err;
    }
}

TEST(ScenesRegression, EverySceneRunsWithoutErrors) {
    std::size_t scenes = 0;
    for (const auto& e : fs::directory_iterator(sourceDir() / "scenes")) {
        if (e.path().extension() != ".json") continue;
        ++scenes;
        SCOPED_TRACE(e.path().filename().string());
        std::string err;
        EXPECT_EQ(play({e.path().string(), "--quiet", "--frames", "30"}, err), player::kRan) << err;
    }
    EXPECT_GT(scenes, 0u);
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
