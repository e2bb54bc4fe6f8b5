// The bundled demo does what its comments promise: the guard rests and walks, the script unlocks
// the door, the alarm reaches every machine (only the guard reacts), the script's writes land and
// its quit ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "scene/player/JsonValues.h"
#include "scene/player/Player.h"

namespace fs = std::filesystem;
using player::Json;

TEST(DemoScene, RunsAndEndsWhereTheScenePromises) {
    const fs::path report = fs::temp_directory_path() / ("play-demo-" + std::to_string(::getpid()) + ".json");
    const player::ParseResult parsed = player::parseArguments(
        {(fs::path(PROJECT_SOURCE_DIR) / "scenes" / "demo.json").string(), "--report", report.string()});
    ASSERT_EQ(parsed.error, "");
    std::ostringstream out, err;
    ASSERT_EQ(player::runPlayer(parsed.options, {out, err, false}), player::kRan) << err.str();
    std::ifstream in(report);
    const Json r = Json::parse(in);
    fs::remove(report);

    const std::string trace = out.str();
    for (const char* line : {"Door (Lock): Locked -> Opening (unlock)", "Door (Lock): Opening -> Open (FINISHED)",
                             "Guard (Patrol): Resting -> Walking (walk)", "Guard (Patrol): Walking -> Alert (Alarm)",
                             "event Alarm: no transition in Door (Lock) [Open], Guard (Patrol/Eyes) [Watching]",
                             "Guard (Patrol): Alert -> Resting (calm)",
                             "Guard (Patrol/Eyes): Scanning -> Watching (spot)", "quit: the run ends"})
        EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;

    EXPECT_EQ(r["frames"], 280);  // the script quits at frame 280 of the default 300
    std::map<std::string, Json> machines;
    for (const Json& m : r["machines"])
        machines[m["object"].get<std::string>() + "/" + m["name"].get<std::string>()] = m;
    EXPECT_EQ(machines["Guard/Patrol"]["activeState"], "Walking");
    EXPECT_EQ(machines["Guard/Eyes"]["activeState"], "Watching");
    EXPECT_EQ(machines["Guard/Eyes"]["host"], "Patrol");
    EXPECT_EQ(machines["Door/Lock"]["activeState"], "Locked");
    const Json& vars = machines["Guard/Patrol"]["variables"];
    EXPECT_EQ(vars[0]["value"], 0.5);  // restTime, written by the script at frame 200
    EXPECT_EQ(vars[1]["value"], 1);    // alertLevel
    EXPECT_EQ(vars[2]["value"], "Door");
    std::map<std::string, Json> objects;
    for (const Json& o : r["objects"]) objects[o["path"].get<std::string>()] = o;
    // Walking moves the guard forward (+Z) at 1.2 per second: 1.5 s, then 0.667 s of the second walk.
    EXPECT_NEAR(objects["Guard"]["position"][2].get<double>(), 1.2 * (1.5 + 0.667), 0.05);
    EXPECT_EQ(objects["Guard"]["position"][0], -2.0);
    // The alarm launched the dart at the guard: it left the tower towards -X.
    EXPECT_LT(objects["Tower/Dart"]["position"][0].get<double>(), 4.0 - 3.0);
    EXPECT_EQ(r["counts"]["log"], (Json{{"info", 0}, {"warning", 0}, {"error", 0}}));
}
