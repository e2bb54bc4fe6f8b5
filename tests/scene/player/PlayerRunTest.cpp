// The player end to end, in process: scene files in, exit status, trace, report and picture out.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "scene/player/Interrupt.h"
#include "scene/player/JsonValues.h"
#include "scene/player/Player.h"
#include "support/PlayInProcess.h"

namespace fs = std::filesystem;

namespace {
using testing_support::play;
using testing_support::Played;

// A folder named after the process id, so test processes running side by side do not share files.
// Within one process the path is the same for every instance: two alive at once would share the
// folder, and the first to be destroyed would delete the other's files.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("play-run-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the path is handed to the player.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
    // A file that cannot be opened reads as an empty string, so an output the player did not write
    // shows up as a failed parse or search in the test.
    std::string read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// The event of frame 3 takes Switch from Off to On. On has no transitions, so the broadcast of
// frame 5 finds nothing to handle it. The Wait of 0.5 s takes 30 frames at 60 a second, so the
// quit at frame 8 comes long before it could send its own event.
const char* kTwoStates = R"({
  "name": "two",
  "objects": [ { "name": "Lamp", "position": [1, 0, 2],
    "machines": [ { "name": "Switch", "events": [ "on" ], "startState": "Off",
      "states": [ { "name": "Off", "transitions": { "on": "On" } },
                  { "name": "On", "actions": [ { "type": "Wait", "fields": { "time": 0.5, "finishEvent": "on" } } ] } ] } ] } ],
  "script": [ { "frame": 3, "event": { "machine": "Lamp/Switch", "name": "on" } },
              { "frame": 5, "broadcast": "on" },
              { "frame": 8, "quit": true } ]
})";
}  // namespace

TEST(PlayerRun, PrintsStateChangesAndEventsNothingHandles) {
    TempDir d;
    const Played p = play({d.write("two.json", kTwoStates)});
    ASSERT_EQ(p.status, player::kRan) << p.err;
    EXPECT_NE(p.out.find("Lamp (Switch): starts in Off"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("Lamp (Switch): Off -> On (on)"), std::string::npos) << p.out;
    // The line names the state that was active when the broadcast came, which shows that the
    // change of frame 3 had already been made.
    EXPECT_NE(p.out.find("event on: no transition in Lamp (Switch) [On]"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("quit: the run ends"), std::string::npos) << p.out;
}

TEST(PlayerRun, QuietReportAndPicture) {
    TempDir d;
    const std::string scene = d.write("two.json", kTwoStates);
    const Played p =
        play({scene, "--quiet", "--report", (d.path / "r.json").string(), "--svg", (d.path / "p.svg").string()});
    ASSERT_EQ(p.status, player::kRan) << p.err;
    // Quiet empties stdout altogether, while the report and the picture, which go to files, are
    // still written.
    EXPECT_EQ(p.out, "");
    const auto report = player::Json::parse(d.read("r.json"));
    EXPECT_EQ(report["frames"], 8);  // quit at frame 8 ends the run before that frame is stepped
    EXPECT_EQ(report["machines"][0]["activeState"], "On");
    EXPECT_EQ(report["objects"][0]["position"], player::Json::array({1.0, 0.0, 2.0}));
    EXPECT_NE(d.read("p.svg").find(">Lamp</text>"), std::string::npos);
}

TEST(PlayerRun, BadScenesAreExitStatusOneWithTheirErrors) {
    TempDir d;
    const std::string bad =
        d.write("bad.json", R"({ "objects": [ { "name": "X", "components": [ { "type": "Camra" } ] } ] })");
    // A run puts the scene's errors on stderr and a check puts them on stdout, so the two halves
    // of this test look in different streams.
    const Played run = play({bad});
    EXPECT_EQ(run.status, player::kBadScene);
    EXPECT_NE(run.err.find("bad.json:"), std::string::npos) << run.err;
    // No machine was started: the scene is refused before its first state is entered.
    EXPECT_EQ(run.out.find("starts in"), std::string::npos);
    const Played check = play({"--check", bad});
    EXPECT_EQ(check.status, player::kBadScene);
    EXPECT_NE(check.out.find("error"), std::string::npos) << check.out;
    const Played good = play({"--check", d.write("two.json", kTwoStates)});
    EXPECT_EQ(good.status, player::kRan) << good.out;
}

TEST(PlayerRun, AScriptCanLoadAnotherSceneWhoseScriptCountsFromItsOwnStart) {
    TempDir d;
    d.write("second.json", R"({
      "name": "second",
      "objects": [ { "name": "Tower" } ],
      "script": [ { "frame": 2, "quit": true } ]
    })");
    // The load at frame 3 must also drop the rest of this script. If the quit at frame 4 still
    // counted, the run would end at 4 frames instead of 3 + 2 = 5. The scene to load is named
    // without a folder and lies beside this file.
    const std::string first = d.write("first.json", R"({
      "name": "first",
      "objects": [ { "name": "Hut" } ],
      "script": [ { "frame": 3, "loadScene": "second.json" }, { "frame": 4, "quit": true } ]
    })");
    const Played p = play({first, "--report", (d.path / "r.json").string()});
    ASSERT_EQ(p.status, player::kRan) << p.err;
    const auto report = player::Json::parse(d.read("r.json"));
    EXPECT_EQ(report["scene"], "second");
    EXPECT_EQ(report["frames"], 5);  // 3 frames of the first scene, 2 of the second
    // Only the second scene's object is left in the report; Hut went with the first scene.
    ASSERT_EQ(report["objects"].size(), 1u);
    EXPECT_EQ(report["objects"][0]["path"], "Tower");
    EXPECT_NE(p.out.find("scene second ("), std::string::npos) << p.out;
}

TEST(PlayerRun, ALoadedSceneThatIsBadEndsTheRunWithItsOwnStatus) {
    TempDir d;
    d.write("broken.json", "{ \"objects\": [ { \"name\": 3 } ] }");
    const std::string first =
        d.write("first.json", R"({ "objects": [], "script": [ { "frame": 1, "loadScene": "broken.json" } ] })");
    const Played p = play({first, "--quiet"});
    // A scene that fails while the run is under way has a status of its own, apart from the
    // kBadScene given when the starting scene is bad.
    EXPECT_EQ(p.status, player::kLoadFailed);
    EXPECT_NE(p.err.find("broken.json"), std::string::npos) << p.err;
}

TEST(PlayerRun, ALongRunKeepsTheRecentLogAndTheReportSaysWhatWasDropped) {
    // Dates that do not parse, every frame: an error on every frame.
    const char* scene = R"({ "objects": [ { "name": "Clock", "machines": [ { "name": "Span",
        "variables": [ { "name": "days", "type": "float" } ], "states": [
        { "name": "On", "actions": [ { "type": "GetTimeSpanBetweenDates",
            "fields": { "startDate": "soon", "endDate": "later", "storeValue": { "var": "days" }, "everyFrame": true } } ] } ] } ] } ] })";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::size_t kept;
        long dropped;  // 0: no logDropped in the report
    };
    // Each run logs 51 errors, one on entering the state and one in each of 50 updates. With room
    // for 10, the report keeps 10 and counts 41 as dropped; the two always add up to 51.
    const std::vector<Case> cases = {
        {"the default keeps all of a short run", {}, 51, 0},
        {"a capacity of 10", {"--log-capacity", "10"}, 10, 41},
        {"0 keeps every entry", {"--log-capacity", "0"}, 51, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop, so each case starts in an empty folder and cannot read the report
        // of the case before it.
        TempDir dir;
        const std::string file = dir.write("noisy.json", scene);
        std::vector<std::string> args = {file, "--quiet", "--frames", "50", "--report", (dir.path / "r.json").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(play(args).status, player::kRan);
        const player::Json report = player::Json::parse(dir.read("r.json"));
        // The counts cover dropped entries too, so they are the same 51 whatever the capacity.
        EXPECT_EQ(report["counts"]["log"]["error"], 51);  // enter, then 50 updates
        EXPECT_EQ(report["log"].size(), c.kept);
        EXPECT_EQ(report.contains("logDropped"), c.dropped > 0);
        if (c.dropped == 0) continue;
        EXPECT_EQ(report["logDropped"]["entries"], c.dropped);
        // All the errors have the same text, so they share one entry here. Its count is 51, which
        // takes in the kept entries as well as the 41 dropped.
        ASSERT_EQ(report["logDropped"]["texts"].size(), 1u);
        EXPECT_EQ(report["logDropped"]["texts"][0]["count"], 51);
        EXPECT_EQ(report["logDropped"]["texts"][0]["text"], report["log"].back()["text"]);
    }
}

// A signal that arrived before the first frame: nothing runs, and still every output is whole and
// says why; a check stops after the file it was on.
TEST(PlayerRun, AnInterruptionBeforeTheFirstFrameStillWritesEveryOutput) {
    TempDir dir;
    const std::string scene = dir.write("two.json", kTwoStates);
    const std::string report = (dir.path / "r.json").string(), trace = (dir.path / "t.jsonl").string();
    // Sets the interruption directly, without a signal being delivered. It stays set for both
    // calls below and has to be cleared with 0, or later runs in this process would stop as well.
    // The checks wait until after the clearing, so a failed one cannot leave it set.
    player::setInterruption(SIGTERM);
    const Played run = play({scene, "--report", report, "--trace", trace});
    const Played check = play({"--check", scene});
    player::setInterruption(0);
    // The status is a base plus the signal's number, so a caller can tell from it which signal
    // ended the run.
    EXPECT_EQ(run.status, player::kInterrupted + SIGTERM);
    EXPECT_NE(run.out.find("interrupted: SIGTERM; the run stops"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("end: 0 frames"), std::string::npos) << run.out;
    const auto rep = player::Json::parse(dir.read("r.json"));
    EXPECT_EQ(rep["frames"], 0);
    EXPECT_EQ(rep["interrupted"], "interrupted by SIGTERM");
    EXPECT_NE(dir.read("t.jsonl").find(R"("kind":"end","frames":0,"interrupted":"SIGTERM")"), std::string::npos)
        << dir.read("t.jsonl");
    EXPECT_EQ(check.status, player::kInterrupted + SIGTERM);
    // The file the check was on is still checked to its end and gets its summary line before the
    // check stops.
    EXPECT_NE(check.out.find("two.json: 0 error(s)"), std::string::npos) << check.out;
    EXPECT_NE(check.err.find("play: interrupted by SIGTERM; the check stopped"), std::string::npos) << check.err;
    EXPECT_EQ(play({scene, "--frames", "2", "--quiet"}).status, player::kRan) << "cleared, runs end as before";
}
