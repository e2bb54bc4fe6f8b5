// play --watch, in process: the test rewrites the scene file between frames (the player's frame
// boundary hook) and the trace, the report and stderr show what each edit did to the running scene.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "scene/player/Player.h"
#include "scene/player/Window.h"
#include "support/PlayInProcess.h"
#include "support/PlayerScenes.h"
#include "support/TempFolder.h"

using testing_support::play;
using testing_support::Played;
using testing_support::readWhole;
using testing_support::TempFolder;

namespace {

// The guard walks along X at `speed` a second and counts its frames in Walk (`steps`); `walk` is
// the rest of Walk's actions, `more` more states, `objects` more objects, `size` the guard's box.
struct Guard {
    std::string speed = "1";
    std::string walk;
    std::string transitions = R"({ "REST": "Rest" })";
    std::string more = R"(, { "name": "Rest", "actions": [] })";
    std::string objects = R"(, { "name": "Rock", "position": [3, 0, 0] })";
    std::string size = "[1, 1, 1]";
    std::string text() const {
        return R"({ "name": "tune", "objects": [
  { "name": "Guard", "components": [ { "type": "BoxCollider", "fields": { "size": )" +
               size + R"(, "isTrigger": true } } ],
    "machines": [ { "name": "Patrol", "events": ["REST"],
      "variables": [ { "name": "steps", "type": "int", "value": 0 } ],
      "states": [
        { "name": "Walk", "transitions": )" +
               transitions + R"(, "actions": [
          { "type": "TranslateAdvanced", "fields": { "everyFrame": true, "x": )" +
               speed + R"(, "space": "World" } },
          { "type": "AddToFsmIntIfBool", "fields": { "variableName": "steps", "add": 1, "everyFrame": true, "IfBool": true } })" +
               walk + R"( ] })" + more + R"( ] } ] })" + objects + R"( ] })";
    }
};

std::string write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

// The scene run with --watch while the hook writes each edit at the start of its frame.
struct EditedRun {
    Played played;
    nlohmann::json report;
    std::string trace;
};
EditedRun runEdited(const TempFolder& dir, const std::string& first, const std::map<long, std::string>& edits,
                    std::vector<std::string> extra = {}) {
    const std::string scene = write(dir.file("tune.json"), first);
    player::WindowHooks hooks;
    hooks.betweenFrames = [&](long frame) {
        if (const auto it = edits.find(frame); it != edits.end()) write(scene, it->second);
    };
    std::vector<std::string> args = {
        scene, "--watch", "--frames", "200", "--report", dir.file("report.json"), "--trace", dir.file("trace.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    EditedRun r;
    r.played = play(args, &hooks);
    r.report = nlohmann::json::parse(readWhole(dir.file("report.json")), nullptr, false);
    r.trace = readWhole(dir.file("trace.jsonl"));
    return r;
}

const nlohmann::json* object(const nlohmann::json& report, const std::string& path) {
    for (const nlohmann::json& o : report["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

const nlohmann::json* machine(const nlohmann::json& report, const std::string& object, const std::string& name) {
    for (const nlohmann::json& m : report["machines"])
        if (m["object"] == object && m["name"] == name) return &m;
    return nullptr;
}

long variable(const nlohmann::json& m, const std::string& name) {
    for (const nlohmann::json& v : m["variables"])
        if (v["name"] == name) return v["value"].get<long>();
    return -1;
}

// The readable trace's lines of that frame, without the frame and the time.
std::vector<std::string> linesOfFrame(const std::string& out, long frame) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        long f = -1;
        std::string time;
        if (!(words >> f >> time) || f != frame) continue;
        std::string rest;
        std::getline(words, rest);
        lines.push_back(rest.substr(rest.find_first_not_of(' ')));
    }
    return lines;
}

}  // namespace

// Each edit in turn: the speed of the active state's action, an action added to it, the active
// state removed, a broken edit, then a good one that adds and removes objects and changes a field.
TEST(LiveReload, EachEditShowsInTheTraceAndTheRunGoesOnFromWhereItWas) {
    TempFolder dir;
    Guard base;
    Guard faster = base;
    faster.speed = "4";
    Guard resting = faster;  // a wait that sends REST after half a second
    resting.walk = R"(, { "type": "Wait", "fields": { "time": 0.5, "finishEvent": "REST" } })";
    Guard noRest = faster;  // Rest taken out (the guard is in it), and the transition to it
    noRest.transitions = "{}";
    noRest.more = "";
    Guard broken = noRest;
    broken.walk = R"(, { "type": "Teleport" })";
    Guard moved = noRest;
    moved.objects = R"(, { "name": "Crate", "position": [0, 0, 5] })";
    moved.size = "[2, 1, 1]";
    const std::map<long, std::string> edits = {
        {30, faster.text()}, {60, resting.text()}, {120, noRest.text()}, {150, broken.text()}, {160, moved.text()}};
    const EditedRun r = runEdited(dir, base.text(), edits);
    ASSERT_EQ(r.played.status, player::kRan) << r.played.err;

    struct Case {
        long frame;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {30, {"reload: Guard/Patrol: state Walk changed (1 action)", "Guard (Patrol): starts in Walk"}},
        {60, {"reload: Guard/Patrol: state Walk changed (1 action)", "Guard (Patrol): starts in Walk"}},
        {89, {"Guard (Patrol): Walk -> Rest (REST)"}},
        {120,
         {"reload: Guard/Patrol: state Walk changed (1 action, transitions); state Rest removed",
          "Guard (Patrol): starts in Walk"}},
        {150, {"reload: " + dir.file("tune.json") + ": 1 error(s); the running scene is kept"}},
        {160,
         {"reload: Guard: BoxCollider changed (size)", "reload: object Crate added", "reload: object Rock removed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        EXPECT_EQ(linesOfFrame(r.played.out, c.frame), c.lines) << r.played.out;
    }
    // The broken edit's error, located in the file.
    EXPECT_NE(r.played.err.find(dir.file("tune.json") + ":8:139: error: unknown action type 'Teleport' (at "
                                                        "/objects/0/machines/0/states/0/actions/2/type)"),
              std::string::npos)
        << r.played.err;
    EXPECT_NE(r.trace.find(R"("kind":"reload")"), std::string::npos) << r.trace;

    // The guard kept its place through every edit. Both every-frame actions run as Walk is entered
    // and again in that frame's update: entered at 0 (speed 1, frames 0-29), again at 30 (speed 4),
    // 60 (speed 4; the wait ends in frame 89, after its update) and 120 (frames 120-199).
    const nlohmann::json* guard = object(r.report, "Guard");
    ASSERT_NE(guard, nullptr) << r.report.dump(1);
    const double x = guard->at("position")[0].get<double>();
    EXPECT_NEAR(x, ((30 + 1) * 1.0 + (30 + 1 + 30 + 1 + 80 + 1) * 4.0) / 60.0, 1e-4) << guard->dump();
    EXPECT_EQ(guard->at("components")[0]["fields"]["size"], nlohmann::json::parse("[2.0, 1.0, 1.0]"));
    EXPECT_EQ(object(r.report, "Rock"), nullptr);
    ASSERT_NE(object(r.report, "Crate"), nullptr);
    EXPECT_EQ(object(r.report, "Crate")->at("position")[2], 5.0);
    // steps counted each frame in Walk and each entry across the edits: the value carried over.
    const nlohmann::json* patrol = machine(r.report, "Guard", "Patrol");
    ASSERT_NE(patrol, nullptr) << r.report["machines"].dump(1);
    EXPECT_EQ(patrol->at("activeState"), "Walk");
    EXPECT_EQ(variable(*patrol, "steps"), (30 + 30 + 30 + 80) + 4) << patrol->dump();
}
