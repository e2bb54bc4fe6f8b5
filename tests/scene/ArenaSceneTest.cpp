// The bundled arena ends where its comments promise: the player rode the spring platform to the
// end of its curve, the guards' shells were spawned from the pool and came back to it, hits
// lowered the health and buzzed, game over wrote the score and showed the ads, the pause committed
// the save, the world-time service's date set the day's bonus (doubled by the rewarded ad) and the
// language menu switched the labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include "scene/player/JsonValues.h"
#include "scene/player/Player.h"

namespace fs = std::filesystem;
using player::Json;

namespace {

struct ArenaRun {
    Json report;
    std::string trace;
    std::map<std::string, Json> objects;   // by path
    std::map<std::string, Json> machines;  // by "Object/Machine"

    // The value of a machine's variable, or null.
    Json variable(const std::string& machine, const std::string& name) {
        for (const Json& v : machines[machine]["variables"])
            if (v["name"] == name) return v["value"];
        return Json();
    }
    // A field of the first component of that type on the object, or null.
    Json field(const std::string& object, const std::string& component, const std::string& name) {
        for (const Json& c : objects[object]["components"])
            if (c["type"] == component) return c["fields"][name];
        return Json();
    }
    std::size_t count(const std::string& text) const {
        std::size_t n = 0;
        for (std::size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++n;
        return n;
    }
};

ArenaRun runArena() {
    ArenaRun run;
    const fs::path report = fs::temp_directory_path() / ("play-arena-" + std::to_string(::getpid()) + ".json");
    const player::ParseResult parsed = player::parseArguments(
        {(fs::path(PROJECT_SOURCE_DIR) / "scenes" / "arena" / "arena.json").string(), "--report", report.string()});
    EXPECT_EQ(parsed.error, "");
    std::ostringstream out, err;
    EXPECT_EQ(player::runPlayer(parsed.options, {out, err, false}), player::kRan) << err.str();
    std::ifstream in(report);
    run.report = Json::parse(in);
    fs::remove(report);
    run.trace = out.str();
    for (const Json& o : run.report["objects"]) run.objects[o["path"].get<std::string>()] = o;
    // The pool's template lists its machines without an object; the scene's machines have one.
    for (const Json& m : run.report["machines"])
        if (m["object"].is_string())
            run.machines[m["object"].get<std::string>() + "/" + m["name"].get<std::string>()] = m;
    return run;
}

TEST(ArenaScene, ThePlayerRodeTheSpringPlatformToTheEndOfItsCurve) {
    ArenaRun run = runArena();
    EXPECT_EQ(run.variable("Player/Move", "rodePlatform"), true);
    EXPECT_EQ(run.machines["Platform/Spring"]["activeState"], "Landed");
    EXPECT_EQ(run.field("Platform", "SpringPlatform", "isDone"), true);
    EXPECT_EQ(run.objects["Platform"]["position"], run.objects["Track/End"]["position"]);
    EXPECT_NE(run.trace.find("Player (Move): Run -> Ride (board)"), std::string::npos);
    EXPECT_NE(run.trace.find("Player (Move): Ride -> Run (land)"), std::string::npos);
    // The ride's buzz, and the wheel the launch spun.
    EXPECT_NE(run.trace.find("vibrator: vibrate 125 ms"), std::string::npos);
    EXPECT_NE(run.objects["Wheel"]["rotation"]["euler"][2], 0.0);
    // After landing the stick took the player away from the platform again.
    EXPECT_NE(run.objects["Player"]["position"], run.objects["Platform"]["position"]);
}

TEST(ArenaScene, ShellsWereSpawnedFromThePoolAndReturnedToIt) {
    ArenaRun run = runArena();
    const Json& pool = run.report["services"]["pools"]["Shells"];
    ASSERT_TRUE(pool.is_object()) << run.report["services"].dump();
    const std::size_t spawns = run.count("pool Shells: spawn #");
    const std::size_t returns = run.count("pool Shells: return #");
    EXPECT_GE(spawns, 8u);
    EXPECT_GE(returns, 6u);
    // Returned shells were fired again: more spawns than the pool ever held.
    EXPECT_GT(spawns, pool["objects"].get<std::size_t>());
    // Both ways home were taken: a shell that hit the player, and one that flew its time out (it
    // scored for the player).
    EXPECT_NE(run.trace.find("Shell (Fuse): Scan -> Impact (impact)"), std::string::npos);
    EXPECT_NE(run.trace.find("Shell (Life): Fly -> Home (expire)"), std::string::npos);
    EXPECT_GT(run.variable("Game/Round", "score").get<int>(), 0);
}

TEST(ArenaScene, HitsLoweredTheHealthAndBuzzed) {
    ArenaRun run = runArena();
    EXPECT_LT(run.variable("Hud/Health", "health").get<double>(), 100.0);
    EXPECT_EQ(run.field("Hud/HealthBar", "HealthBar", "CurrentHealth"), run.variable("Hud/Health", "health"));
    // The bar is no longer the gradient's full-health green.
    EXPECT_NE(run.field("Hud/HealthBar", "Image", "color"), (Json{0.1, 0.8, 0.2, 1}));
    EXPECT_GE(run.count("vibrator: vibrate 85 ms"), 1u);
    EXPECT_GE(run.count("Player: cross-fade Idle -> Hit"), 1u);
    EXPECT_NE(run.trace.find("Player: cross-fade Idle -> Run"), std::string::npos);
}

TEST(ArenaScene, GameOverWroteTheScoreAndThePauseCommittedIt) {
    ArenaRun run = runArena();
    EXPECT_EQ(run.machines["Game/Round"]["activeState"], "Over");
    const Json& save = run.report["services"]["saveData"];
    EXPECT_EQ(save["keys"]["score"]["value"], run.variable("Game/Round", "score"));
    EXPECT_EQ(save["unsaved"], false);
    EXPECT_GE(save["commits"].get<int>(), 1);
    EXPECT_EQ(save["lastCommit"]["succeeded"], true);
    EXPECT_EQ(run.count("save data: commit "), save["commits"].get<std::size_t>());
}

TEST(ArenaScene, TheWorldTimeServiceFailedThenItsDateSetTheDaysBonus) {
    ArenaRun run = runArena();
    EXPECT_NE(run.trace.find("connection error: No network connection"), std::string::npos);
    EXPECT_NE(run.trace.find("protocol error 500"), std::string::npos);
    // 200 for the second week of the season, doubled by the rewarded ad.
    EXPECT_GE(run.variable("Game/Round", "seasonDay").get<double>(), 7.0);
    EXPECT_EQ(run.variable("Game/Round", "dayBonus"), 400.0);
    EXPECT_EQ(run.report["services"]["saveData"]["keys"]["dayBonus"]["value"], 400.0);
}

TEST(ArenaScene, GameOverShowedAnInterstitialThenARewardedAdToItsReward) {
    ArenaRun run = runArena();
    const std::size_t over = run.trace.find("Game (Round): Playing -> GameOver");
    const std::size_t interstitial = run.trace.find("Game (Round): Interstitial -> Offer Reward (Done Ad)");
    const std::size_t rewarded = run.trace.find("Game (Round): Offer Reward -> Rewarded (Reward Granted)");
    ASSERT_NE(over, std::string::npos);
    ASSERT_NE(interstitial, std::string::npos);
    ASSERT_NE(rewarded, std::string::npos);
    EXPECT_LT(over, interstitial);
    EXPECT_LT(interstitial, rewarded);
    const Json& loads = run.report["services"]["ads"]["loads"];
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0]["load"], "interstitial 1");
    EXPECT_EQ(loads[0]["shown"], true);
    EXPECT_EQ(loads[1]["load"], "rewarded 1");
    EXPECT_EQ(loads[1]["shown"], true);
    EXPECT_EQ(run.machines["Game/Round"]["activeState"], "Over");
}

TEST(ArenaScene, TheLanguageMenuSwitchedTheLabelsAndTheResolutionWasOptimised) {
    ArenaRun run = runArena();
    const Json& l10n = run.report["services"]["localization"];
    EXPECT_EQ(l10n["current"], "fr");
    EXPECT_EQ(l10n["texts"]["time"], "Temps");
    EXPECT_EQ(run.report["services"]["screen"]["resolution"], "810 x 1800");
    EXPECT_EQ(run.variable("Game/Round", "clockText"), "00:00");
    EXPECT_NE(run.trace.find("gui: label \"FPS: "), std::string::npos);
}

}  // namespace
