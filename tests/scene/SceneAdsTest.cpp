// The scripted ad network of a scene's script: what reaches the SDK, the errors a designer gets,
// and the ad scenes under scenes/ giving the same report and trace run after run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include <unistd.h>

#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "scene/player/Player.h"
#include "sdk/Ads.h"
#include "support/GameRegistry.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// The game's own registry rather than a test one, because the scenes here place the game's
// AdManager component.
const fsm::TypeRegistry& registry() { return testing_support::gameRegistry(); }

// Puts an "ads" value into a small scene with one script step, at frame 0, and one object holding
// an AdManager. The text before the value has no line break and is 32 characters long. The
// expected columns of kBrokenAds depend on that, so any change to it shifts them all.
std::string withAds(const std::string& ads) {
    return R"({"script": [{"frame": 0, "ads": )" + ads +
           R"(}], "objects": [{"name": "Ads", "components": [{"type": "AdManager"}]}]})";
}

// runDue() needs a host for steps that change the scene or quit. The scripts here only set ads, so
// both calls can do nothing.
struct NoHost : scene::ScriptHost {
    void loadScene(const std::string&) override {}
    void quit() override {}
};

// The loads the SDK's notes describe, for `n` loads of each format.
Strings loadsOf(engine::World& world, int n) {
    // Filled by the sink while the load calls run. No frame is stepped in between, so a note has
    // to be sent during the load call itself to be caught.
    Strings notes;
    const int sink = world.effects().addSink([&](const engine::Effect& e) {
        const std::string text(e.text);
        // rfind() with position 0 matches only at the start, so other effects are skipped. The
        // text after the first ": " is kept; a later one, as in "fails to open (code 1:
        // Internal)", stays in the note.
        if (text.rfind("load ", 0) == 0) notes.push_back(text.substr(text.find(": ") + 2));
    });
    for (int i = 0; i < n; ++i) {
        // The formats take turns, so the result alternates: interstitial first, then rewarded, for
        // each round.
        sdk::ads::ads(world).loadInterstitial("u", {}, nullptr);
        sdk::ads::ads(world).loadRewarded("u", {}, nullptr);
    }
    // The sink holds a reference to the local list, so it must be gone before this function
    // returns.
    world.effects().removeSink(sink);
    return notes;
}

}  // namespace

// Each format has its own list of outcomes, and every load takes the next one of its format. A
// load beyond the end of the list gets no fill.
TEST(SceneAds, ScriptedOutcomesReachTheSdkInOrderPerFormat) {
    engine::World world;
    auto r = scene::loadSceneText(withAds(R"({
        "interstitial": [ { "outcome": "closes", "seconds": 3 }, { "outcome": "failsToOpen", "code": 1, "error": "Internal" } ],
        "rewarded": [ { "outcome": "rewards", "latency": 0.1, "seconds": 2, "closeAfter": 0.5 },
                      { "outcome": "failsToLoad", "code": 2, "error": "Timeout" }, { "outcome": "cannotShow" } ] })"),
                                  "ads.json", registry(), world);
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics.front().format());
    NoHost host;
    // This early load must not use up an outcome either: the first scripted one is still there for
    // the loads after runDue().
    EXPECT_EQ(loadsOf(world, 1), (Strings{"not scripted, no fill", "not scripted, no fill"}))
        << "scripted when the step runs, not when the scene loads";
    r.script.runDue(world, 0, 0, host);
    // Read in pairs, one per round. The interstitials have two outcomes, so their third load finds
    // none, while the rewarded list still has "cannotShow". The reward is earned after 2 s and the
    // ad closes 0.5 s later, from "seconds" and "closeAfter"; "latency" does not show in the note.
    EXPECT_EQ(loadsOf(world, 3), (Strings{"closes after 3 s", "earns the reward after 2 s, closes 0.5 s later",
                                          "fails to open (code 1: Internal)", "fails to load (code 2: Timeout)",
                                          "not scripted, no fill", "cannot be shown"}));
}

TEST(SceneAds, ASceneThatScriptsNoAdsLeavesTheSdkOutOfTheReport) {
    engine::World world;
    const auto r = scene::loadSceneText(R"({"objects": [{"name": "A"}]})", "plain.json", registry(), world);
    ASSERT_TRUE(r.ok);
    int sections = 0;
    // The callback runs once per section of the state report, and only the count matters. None at
    // all means that loading a scene without ads did not make the SDK add one.
    world.stateReporters().writeAll([&](const std::string&, const auto&) { ++sections; });
    EXPECT_EQ(sections, 0);
}

namespace {
struct BrokenAds {
    // Also becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    const char* ads;
    // Counted from 1 over the whole one-line scene. A bad value is reported where the value
    // starts, an unknown member where its name starts: in "UnknownFormat" the brace is at 33 and
    // the quoted name at 34.
    int column;
    const char* path;
    const char* message;
};
// Lets GoogleTest print a row by its name instead of dumping the bytes of the struct, which hold
// pointers. It is found through the argument's type, so it must stay in the namespace of
// BrokenAds.
void PrintTo(const BrokenAds& b, std::ostream* os) { *os << b.name; }

// Columns count from the start of withAds(), whose "ads" value starts at column 33.
const BrokenAds kBrokenAds[] = {
    {"NotAnObject", R"([])", 33, "/script/0/ads", "script ads: expected an object, got an empty array"},
    {"UnknownFormat", R"({"interstital": []})", 34, "/script/0/ads/interstital",
     "unknown member 'interstital' of script ads; did you mean 'interstitial'? (expected one of: interstitial, "
     "rewarded)"},
    {"ListIsNoArray", R"({"rewarded": {}})", 46, "/script/0/ads/rewarded",
     "script ads rewarded: expected an array, got an object"},
    {"NoOutcome", R"({"rewarded": [{"latency": 1}]})", 47, "/script/0/ads/rewarded/0",
     "ad outcome: expected an \"outcome\" (closes, rewards, failsToLoad, cannotShow, failsToOpen)"},
    {"UnknownOutcome", R"({"rewarded": [{"outcome": "reward"}]})", 59, "/script/0/ads/rewarded/0/outcome",
     "unknown ad outcome 'reward'; did you mean 'rewards'? (expected one of: closes, rewards, failsToLoad, cannotShow, "
     "failsToOpen)"},
    {"NegativeLatency", R"({"interstitial": [{"outcome": "closes", "latency": -1}]})", 84,
     "/script/0/ads/interstitial/0/latency",
     "ad outcome latency: expected a number of seconds from 0 to 1e9, got the integer -1"},
    {"SecondsAsText", R"({"interstitial": [{"outcome": "closes", "seconds": "3"}]})", 84,
     "/script/0/ads/interstitial/0/seconds",
     "ad outcome seconds: expected a number of seconds from 0 to 1e9, got a string"},
    {"FractionalCode", R"({"interstitial": [{"outcome": "failsToLoad", "code": 2.5}]})", 86,
     "/script/0/ads/interstitial/0/code", "ad outcome code: expected an integer, got the number 2.5"},
    {"UnknownMember", R"({"interstitial": [{"outcome": "closes", "second": 3}]})", 73,
     "/script/0/ads/interstitial/0/second",
     "unknown member 'second' of an ad outcome; did you mean 'seconds'? (expected one of: outcome, latency, seconds, "
     "closeAfter, code, error)"},
};
}  // namespace

class SceneAdsBroken : public ::testing::TestWithParam<BrokenAds> {};

TEST_P(SceneAdsBroken, GivesItsErrorAndBuildsNothing) {
    const BrokenAds& b = GetParam();
    engine::World world;
    const auto r = scene::loadSceneText(withAds(b.ads), "ads.json", registry(), world);
    EXPECT_FALSE(r.ok);
    // The object in the scene is sound, but an error in the script alone already keeps everything
    // from being built.
    EXPECT_TRUE(world.objects().empty());
    Strings errors;
    for (const scene::Diagnostic& d : r.diagnostics)
        if (d.severity == scene::Diagnostic::Severity::Error) errors.push_back(d.format());
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? std::string("no error") : errors.back());
    // The line is always 1, as the scene has no line breaks. "NotAnObject" gives "ads.json:1:33:
    // error: script ads: expected an object, got an empty array (at /script/0/ads)".
    const std::string want =
        "ads.json:1:" + std::to_string(b.column) + ": error: " + b.message + " (at " + b.path + ")";
    EXPECT_EQ(errors.front(), want);
}

INSTANTIATE_TEST_SUITE_P(Settings, SceneAdsBroken, ::testing::ValuesIn(kBrokenAds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneAds, TheAdScenesGiveByteIdenticalReportsAndTracesRunAfterRun) {
    // The process id keeps test processes that run at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("play-ads-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Binary mode, so that the comparison sees the very bytes that were written.
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    for (const char* name : {"ads_game_over", "ads_load_fails", "ads_double_tap"}) {
        SCOPED_TRACE(name);
        const std::string scene = (fs::path(PROJECT_SOURCE_DIR) / "scenes" / (std::string(name) + ".json")).string();
        // The runs reuse the same three file names for every scene, so the comparison below has to
        // happen before the next scene starts.
        for (const char* run : {"a", "b", "c"}) {
            const std::string base = (dir / run).string();
            const auto parsed =
                player::parseArguments({scene, "--quiet", "--report", base + ".json", "--trace", base + ".jsonl"});
            ASSERT_EQ(parsed.error, "");
            std::ostringstream out, err;
            ASSERT_EQ(player::runPlayer(parsed.options, {out, err, false}), player::kRan) << err.str();
        }
        const std::string trace = read(dir / "a.jsonl");
        // Guards the comparison: traces that are all empty would be identical too.
        EXPECT_NE(trace.find("Reward"), std::string::npos);
        for (const char* other : {"b", "c"}) {
            EXPECT_EQ(read(dir / (std::string(other) + ".json")), read(dir / "a.json"));
            EXPECT_EQ(read(dir / (std::string(other) + ".jsonl")), trace);
        }
    }
    // An ASSERT that fails above returns before this line, and the files then stay on disk.
    fs::remove_all(dir);
}
