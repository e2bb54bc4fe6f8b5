// play --watch, in process: the test rewrites the scene file between frames (the player's frame
// boundary hook) and the trace, the report and stderr show what each edit did to the running scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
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
                    long frames, std::vector<std::string> extra = {}) {
    const std::string scene = write(dir.file("tune.json"), first);
    player::WindowHooks hooks;
    hooks.betweenFrames = [&](long frame) {
        if (const auto it = edits.find(frame); it != edits.end()) write(scene, it->second);
    };
    std::vector<std::string> args = {scene,      "--watch",
                                     "--frames", std::to_string(frames),
                                     "--report", dir.file("report.json"),
                                     "--trace",  dir.file("trace.jsonl")};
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

nlohmann::json value(const nlohmann::json& m, const std::string& name) {
    for (const nlohmann::json& v : m["variables"])
        if (v["name"] == name) return v["value"];
    return nullptr;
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
    const EditedRun r = runEdited(dir, base.text(), edits, 200);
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
    EXPECT_EQ(value(*patrol, "steps"), (30 + 30 + 30 + 80) + 4) << patrol->dump();
}

// A wait under way in Walk (half a second, then REST) goes on through an edit that leaves Walk as
// it was, as it would without an edit, and starts over when the edit changes Walk's actions.
TEST(LiveReload, AnUnchangedActiveStateKeepsRunningAndAChangedOneIsEnteredAgain) {
    Guard base;
    base.walk = R"(, { "type": "Wait", "fields": { "time": 0.5, "finishEvent": "REST" } })";
    Guard restWaits = base;  // an edit elsewhere in the definition
    restWaits.more = R"(, { "name": "Rest", "actions": [ { "type": "Wait", "fields": { "time": 9 } } ] })";
    Guard faster = base;  // an edit of the active state's actions
    faster.speed = "4";
    Guard nudged = base;  // one the report's rounding to six digits does not show
    nudged.speed = "1.0000001";
    struct Case {
        std::string name;
        Guard edit;
        std::vector<std::string> reloadLines;
        long restsAt;  // the frame the wait sends REST in
        long steps;    // Walk's frames and entries (its counter runs as Walk is entered and in each update)
    };
    const std::vector<Case> cases = {
        {"unedited", base, {}, 30, 31 + 1},
        {"elsewhere", restWaits, {"reload: Guard/Patrol: state Rest changed (1 action)"}, 30, 31 + 1},
        {"active state",
         faster,
         {"reload: Guard/Patrol: state Walk changed (1 action)", "Guard (Patrol): starts in Walk"},
         10 + 29,
         (10 + 1) + (30 + 1)},
        {"active state, below the rounding",
         nudged,
         {"reload: Guard/Patrol: state Walk changed (1 action)", "Guard (Patrol): starts in Walk"},
         10 + 29,
         (10 + 1) + (30 + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const EditedRun r = runEdited(dir, base.text(), {{10, c.edit.text()}}, 60);
        ASSERT_EQ(r.played.status, player::kRan) << r.played.err;
        EXPECT_EQ(linesOfFrame(r.played.out, 10), c.reloadLines) << r.played.out;
        EXPECT_EQ(linesOfFrame(r.played.out, c.restsAt),
                  std::vector<std::string>{"Guard (Patrol): Walk -> Rest (REST)"})
            << r.played.out;
        const nlohmann::json* patrol = machine(r.report, "Guard", "Patrol");
        ASSERT_NE(patrol, nullptr) << r.report["machines"].dump(1);
        EXPECT_EQ(patrol->at("activeState"), "Rest");
        EXPECT_EQ(value(*patrol, "steps"), c.steps) << patrol->dump();
        EXPECT_EQ(r.report["machines"].size(), 1u) << "one machine on the guard";
    }
}

namespace {

// Two guards run one definition; the script raises the north guard's alarm at frame 5, so that
// it is in Fire (having spent a hit point) while the east one still watches, and the east
// guard's at frame 15.
std::string guards(const std::string& variables, const std::string& fire, const std::string& more) {
    return R"({ "name": "guards", "assets": [ { "name": "Guard", "type": "Machine", "events": ["ALARM"],
    "variables": [ )" +
           variables + R"( ],
    "states": [ { "name": "Watch", "transitions": { "ALARM": "Fire" } },
      { "name": "Fire", "actions": [
        { "type": "AddToFsmIntIfBool", "fields": { "variableName": "hp", "add": -1, "IfBool": true } }, )" +
           fire + R"( ] } )" + more + R"( ] } ],
  "objects": [ { "name": "NorthGuard", "machines": [ { "use": "Guard" } ] },
    { "name": "EastGuard", "machines": [ { "use": "Guard" } ] } ],
  "script": [ { "frame": 5, "event": { "machine": "NorthGuard/Guard", "name": "ALARM" } },
    { "frame": 15, "event": { "machine": "EastGuard/Guard", "name": "ALARM" } } ] })";
}

}  // namespace

// A definition that two objects use changes once: one line for the definition, and each of its
// machines keeps its own state and values (a variable whose kind changed takes its new value);
// the script's steps reach the new machines, and a step that ran before the edit does not run again.
TEST(LiveReload, AChangedDefinitionIsSaidOnceAndEachOfItsMachinesKeepsItsOwnState) {
    TempFolder dir;
    const std::string before = guards(R"({ "name": "hp", "type": "int", "value": 10 },
        { "name": "ammo", "type": "int", "value": 3 })",
                                      R"({ "type": "Wait", "fields": { "time": 5 } })", "");
    const std::string after = guards(R"({ "name": "hp", "type": "int", "value": 20 },
        { "name": "ammo", "type": "float", "value": 7.5 })",
                                     R"({ "type": "Wait", "fields": { "time": 6 } },
        { "type": "Wait", "fields": { "time": 7 } })",
                                     R"(, { "name": "Hide" })");
    const EditedRun r = runEdited(dir, before, {{10, after}}, 20);
    ASSERT_EQ(r.played.status, player::kRan) << r.played.err;
    EXPECT_EQ(linesOfFrame(r.played.out, 10),
              (std::vector<std::string>{"reload: Guard: state Fire changed (2 actions); state Hide added; variable "
                                        "hp changed; variable ammo is float, was int",
                                        "NorthGuard (Guard): starts in Fire", "EastGuard (Guard): starts in Watch"}))
        << r.played.out;
    struct Case {
        std::string object, state;
        long hp;  // carried over; Fire's first action takes one on each entry
    };
    const std::vector<Case> cases = {{"NorthGuard", "Fire", 10 - 1 - 1}, {"EastGuard", "Fire", 10 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const nlohmann::json* m = machine(r.report, c.object, "Guard");
        ASSERT_NE(m, nullptr) << r.report["machines"].dump(1);
        EXPECT_EQ(m->at("activeState"), c.state);
        EXPECT_EQ(value(*m, "hp"), c.hp) << m->dump();
        EXPECT_EQ(value(*m, "ammo"), 7.5) << m->dump();
    }
    EXPECT_EQ(linesOfFrame(r.played.out, 15), std::vector<std::string>{"EastGuard (Guard): Watch -> Fire (ALARM)"})
        << r.played.out;
    EXPECT_EQ(r.report["machines"].size(), 2u) << "the old machines are gone";
}

// A file caught in the middle of a write gives its errors and keeps the scene; the completed file
// applies at the next boundary, and a file that did not change again is not read into the world again.
TEST(LiveReload, AHalfWrittenFileIsReadAgainOnceComplete) {
    TempFolder dir;
    Guard base, faster;
    faster.speed = "4";
    const std::string full = faster.text();
    const EditedRun r = runEdited(dir, base.text(), {{10, full.substr(0, full.size() / 2)}, {12, full}}, 20);
    ASSERT_EQ(r.played.status, player::kRan) << r.played.err;
    struct Case {
        long frame;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {10, {"reload: " + dir.file("tune.json") + ": 1 error(s); the running scene is kept"}},
        {11, {}},
        {12, {"reload: Guard/Patrol: state Walk changed (1 action)", "Guard (Patrol): starts in Walk"}},
        {13, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        EXPECT_EQ(linesOfFrame(r.played.out, c.frame), c.lines) << r.played.out;
    }
    EXPECT_NE(r.played.err.find(dir.file("tune.json") + ":"), std::string::npos) << r.played.err;
    const double x = object(r.report, "Guard")->at("position")[0].get<double>();
    EXPECT_NEAR(x, ((12 + 1) * 1.0 + (8 + 1) * 4.0) / 60.0, 1e-4);
}

// A recording keeps each edit read (a broken one too) and the text the scene started from, so the
// replay, with the file as the last edit left it and no watch, goes through the same reloads: the
// same trace and the same report.
TEST(LiveReload, AReplayGoesThroughTheRecordedEdits) {
    TempFolder dir;
    Guard base, faster, broken;
    faster.speed = "4";
    broken.walk = R"(, { "type": "Teleport" })";
    const EditedRun recorded =
        runEdited(dir, base.text(), {{20, broken.text()}, {40, faster.text()}}, 60, {"--record", dir.file("r.json")});
    ASSERT_EQ(recorded.played.status, player::kRan) << recorded.played.err;
    ASSERT_EQ(readWhole(dir.file("tune.json")), faster.text());
    const std::string report = readWhole(dir.file("report.json"));
    const Played replayed = play({"--replay", dir.file("r.json"), "--report", dir.file("replayed.json")});
    ASSERT_EQ(replayed.status, player::kRan) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.played.out);
    EXPECT_EQ(readWhole(dir.file("replayed.json")), report);
    EXPECT_NE(replayed.out.find("reload: Guard/Patrol: state Walk changed (1 action)"), std::string::npos);
    EXPECT_EQ(replayed.err.find("differs from the recorded scene"), std::string::npos) << replayed.err;

    // The kept text must be the scene's: one that is not is refused before anything runs.
    nlohmann::ordered_json edited = nlohmann::ordered_json::parse(readWhole(dir.file("r.json")));
    edited["scenes"][0]["text"] = faster.text();
    write(dir.file("forged.json"), edited.dump(1));
    const Played forged = play({"--replay", dir.file("forged.json"), "--quiet"});
    EXPECT_EQ(forged.status, player::kBadUsage);
    EXPECT_NE(forged.err.find("replay scene text: its digest is not the scene's"), std::string::npos) << forged.err;
}

// An edited script takes over where the running one was: a step added for a frame already past
// does not run, a step that did not change and is still due runs once, a new one due later runs.
TEST(LiveReload, AnEditedScriptGoesOnFromTheFrameOfTheEdit) {
    TempFolder dir;
    Guard base;
    const std::string rest = R"({ "frame": 50, "event": { "machine": "Guard/Patrol", "name": "REST" } })";
    auto withScript = [](std::string text, const std::string& steps) {
        text.insert(text.rfind('}'), R"(, "script": [ )" + steps + " ]");
        return text;
    };
    const std::string first = withScript(base.text(), rest);
    const std::string edited = withScript(
        base.text(), R"({ "frame": 10, "broadcast": "REST" }, )" + rest + R"(, { "frame": 60, "quit": true })");
    const EditedRun r = runEdited(dir, first, {{20, edited}}, 200);
    ASSERT_EQ(r.played.status, player::kRan) << r.played.err;
    struct Case {
        long frame;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {20, {"reload: script changed"}},
        {21, {}},
        {50, {"Guard (Patrol): Walk -> Rest (REST)"}},
        {60,
         {"quit: the run ends",
          "end: 60 frames, 1 state changes, 2 event deliveries (1 unhandled), 0 warnings, 0 errors"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        EXPECT_EQ(linesOfFrame(r.played.out, c.frame), c.lines) << r.played.out;
    }
    EXPECT_EQ(r.report["frames"], 60);
}

// A machine that names another machine's host (an event destination) and was not edited itself
// reaches the machine that took over from the one it named.
TEST(LiveReload, WhatNamedAReplacedMachineReachesItsSuccessor) {
    // The edit changes the active state's actions, so that the bell's machine is handed over to a
    // new host (an unchanged active state would keep its host).
    auto scene = [](const std::string& quietActions) {
        return R"({ "name": "bell", "objects": [
  { "name": "Bell", "machines": [ { "name": "Ring", "events": ["ring"], "states": [
      { "name": "Quiet", "transitions": { "ring": "Rung" }, "actions": [ )" +
               quietActions + R"( ] }, { "name": "Rung" } ] } ] },
  { "name": "Ringer", "machines": [ { "name": "Hand", "events": ["go"], "states": [
      { "name": "Idle", "transitions": { "go": "Send" } },
      { "name": "Send", "actions": [ { "type": "SendEvents", "fields": { "eventTarget": "HostComponents",
          "fsmComponents": [ { "object": "Bell", "component": "StatecraftFSM" } ], "sendEvent": "ring" } } ] } ] } ] } ],
  "script": [ { "frame": 20, "event": { "machine": "Ringer/Hand", "name": "go" } } ] })";
    };
    TempFolder dir;
    const EditedRun r = runEdited(dir, scene(""), {{10, scene(R"({ "type": "Wait", "fields": { "time": 9 } })")}}, 30);
    ASSERT_EQ(r.played.status, player::kRan) << r.played.err;
    EXPECT_EQ(
        linesOfFrame(r.played.out, 10),
        (std::vector<std::string>{"reload: Bell/Ring: state Quiet changed (1 action)", "Bell (Ring): starts in Quiet"}))
        << r.played.out;
    EXPECT_EQ(linesOfFrame(r.played.out, 20),
              (std::vector<std::string>{"Ringer (Hand): Idle -> Send (go)", "Bell (Ring): Quiet -> Rung (ring)"}))
        << r.played.out;
}

// The arena (definitions used by several guards, paths relative to the owner, a template that a
// pool copies): a save that changes nothing leaves the run as it would have been, and a tuned
// speed in the template applies without an error.
TEST(LiveReload, TheArenaTakesEdits) {
    const std::string arena = readWhole(std::string(PROJECT_SOURCE_DIR) + "/scenes/arena/arena.json");
    ASSERT_FALSE(arena.empty());
    TempFolder plainDir, sameDir, tunedDir;
    const EditedRun plain = runEdited(plainDir, arena, {}, 240);
    ASSERT_EQ(plain.played.status, player::kRan) << plain.played.err;
    const EditedRun same = runEdited(sameDir, arena, {{60, arena + "\n"}}, 240);
    ASSERT_EQ(same.played.status, player::kRan) << same.played.err;
    EXPECT_EQ(linesOfFrame(same.played.out, 60).front(), "reload: " + sameDir.file("tune.json") + ": nothing changed");
    std::string withoutReload = same.played.out;
    withoutReload.erase(withoutReload.find("   60    1.000  reload:"),
                        withoutReload.find('\n', withoutReload.find("   60    1.000  reload:")) + 1 -
                            withoutReload.find("   60    1.000  reload:"));
    EXPECT_EQ(withoutReload.substr(withoutReload.find('\n')), plain.played.out.substr(plain.played.out.find('\n')));
    EXPECT_EQ(same.report, plain.report);

    std::string tuned = arena;
    const std::string speed = R"("speed": 7, "stopTrackingDistance")";
    ASSERT_NE(tuned.find(speed), std::string::npos);
    tuned.replace(tuned.find(speed), speed.size(), R"("speed": 9, "stopTrackingDistance")");
    const EditedRun faster = runEdited(tunedDir, arena, {{100, tuned}}, 240);
    ASSERT_EQ(faster.played.status, player::kRan) << faster.played.err;
    EXPECT_EQ(linesOfFrame(faster.played.out, 100).front(), "reload: Shell: Projectile changed (speed)");
    EXPECT_EQ(faster.played.err.find("error"), std::string::npos) << faster.played.err;

    // The Gun definition (paths relative to its owner): the north guard's gun takes the new pause,
    // the east guard's own machine, written in place, is left alone.
    std::string slower = arena;
    const std::string reload = R"({ "type": "Wait", "fields": { "time": 0.5 } } ],
          "transitions": { "FINISHED": "Fire" } })";
    ASSERT_NE(slower.find(reload), std::string::npos);
    slower.replace(slower.find(reload) + reload.find("0.5"), 3, "0.9");
    TempFolder gunDir;
    const EditedRun guns = runEdited(gunDir, arena, {{100, slower}}, 240);
    ASSERT_EQ(guns.played.status, player::kRan) << guns.played.err;
    const std::vector<std::string> at100 = linesOfFrame(guns.played.out, 100);
    ASSERT_FALSE(at100.empty()) << guns.played.out;
    ASSERT_GE(at100.size(), 2u);
    EXPECT_EQ(at100[0], "reload: Gun: state Reload changed (1 action)");
    EXPECT_EQ(at100[1], "NorthGuard (Gun): starts in Reload");
    EXPECT_EQ(guns.played.out.find("EastGuard (Gun): starts in", guns.played.out.find("reload:")), std::string::npos);
    EXPECT_EQ(guns.played.err.find("error"), std::string::npos) << guns.played.err;
    EXPECT_NE(guns.report, plain.report);
}

// A sub-machine of a replaced machine keeps its state and values too, by name.
TEST(LiveReload, ASubMachineKeepsItsStateThroughTheHandOver) {
    auto scene = [](const std::string& more) {
        return R"({ "name": "eyes", "objects": [ { "name": "Guard", "machines": [ { "name": "Patrol",
    "states": [ { "name": "Walk" } )" +
               more + R"( ],
    "subMachines": [ { "name": "Eyes", "events": ["spot"],
      "variables": [ { "name": "seen", "type": "int", "value": 0 } ],
      "states": [ { "name": "Scanning", "actions": [ { "type": "Wait", "fields": { "time": 0.1, "finishEvent": "spot" } } ],
                    "transitions": { "spot": "Watching" } },
                  { "name": "Watching" } ] } ] } ] } ],
  "script": [ { "frame": 10, "set": { "machine": "Guard/Patrol/Eyes", "variable": "seen", "value": 7 } } ] })";
    };
    TempFolder dir;
    const EditedRun r = runEdited(dir, scene(""), {{20, scene(R"(, { "name": "Rest" })")}}, 30);
    ASSERT_EQ(r.played.status, player::kRan) << r.played.err;
    EXPECT_EQ(linesOfFrame(r.played.out, 20),
              (std::vector<std::string>{"reload: Guard/Patrol: state Rest added",
                                        "Guard (Patrol/Eyes): starts in Watching", "Guard (Patrol): starts in Walk"}))
        << r.played.out;
    const nlohmann::json* eyes = nullptr;
    for (const nlohmann::json& m : r.report["machines"])
        if (m["name"] == "Eyes") eyes = &m;
    ASSERT_NE(eyes, nullptr) << r.report["machines"].dump(1);
    EXPECT_EQ(eyes->at("activeState"), "Watching");
    EXPECT_EQ(value(*eyes, "seen"), 7) << "the value the script set, carried over";
}

namespace {

using OJ = nlohmann::ordered_json;

OJ* entryNamed(OJ& list, const std::string& name) {
    for (OJ& e : list)
        if (e.value("name", "") == name) return &e;
    return nullptr;
}

// Takes the root object `name` out of the objects and puts it under the root object `parent`.
void moveUnder(OJ& j, const std::string& name, const std::string& parent) {
    for (auto it = j["objects"].begin(); it != j["objects"].end(); ++it)
        if ((*it)["name"] == name) {
            OJ moved = *it;
            j["objects"].erase(it);
            (*entryNamed(j["objects"], parent))["children"].push_back(moved);
            return;
        }
}

}  // namespace

// Edits of every kind on the running arena, one at a time: each runs on to its end, says what it
// changed at the frame it landed in, and the report holds the result; an edit that breaks a
// reference keeps the scene.
TEST(LiveReload, TheArenaTakesStructuralEdits) {
    const OJ arena =
        OJ::parse(readWhole(std::string(PROJECT_SOURCE_DIR) + "/scenes/arena/arena.json"), nullptr, true, true);
    struct Case {
        std::string name;
        std::function<void(OJ&)> edit;
        std::string line;             // one of the lines at the frame of the edit
        std::string absent, present;  // objects of the report afterwards ("" for none)
    };
    const std::string kept = ": 1 error(s); the running scene is kept";
    const std::vector<Case> cases = {
        {"a guard removed", [](OJ& j) { j["objects"].erase(j["objects"].begin() + 3); },
         "reload: object NorthGuard removed", "NorthGuard", ""},
        {"a child added",
         [](OJ& j) {
             (*entryNamed(j["objects"], "Player"))["children"].push_back({{"name", "Hat"}});
         },
         "reload: object Player/Hat added", "", "Player/Hat"},
        {"an object moved under another", [](OJ& j) { moveUnder(j, "Scarecrow", "Platform"); },
         "reload: object Platform/Scarecrow added", "Scarecrow", "Platform/Scarecrow"},
        {"an object moved that a machine names by its path", [](OJ& j) { moveUnder(j, "Wheel", "Platform"); }, kept,
         "Platform/Wheel", "Wheel"},
        {"the active state renamed in a definition",
         [](OJ& j) {
             OJ& patrol = *entryNamed(j["assets"], "Patrol");
             patrol["states"][0]["name"] = "Stroll";
             patrol["states"][1]["transitions"]["FINISHED"] = "Stroll";
         },
         "reload: Patrol: state Stroll added; state Turn changed (transitions); state Walk removed", "", ""},
        {"a variable added",
         [](OJ& j) {
             (*entryNamed(j["assets"], "Gun"))["variables"].push_back(
                 {{"name", "spare"}, {"type", "int"}, {"value", 2}});
         },
         "reload: Gun: variable spare added", "", ""},
        {"a machine taken off", [](OJ& j) { (*entryNamed(j["objects"], "Game"))["machines"].erase(1); },
         "reload: machine Game/Round removed", "", ""},
        {"components taken off", [](OJ& j) { (*entryNamed(j["objects"], "Hud"))["components"] = OJ::array(); },
         "reload: Hud: FPSCounter removed", "", ""},
        {"a template that a pool copies removed",
         [](OJ& j) {
             for (auto it = j["assets"].begin(); it != j["assets"].end(); ++it)
                 if ((*it)["name"] == "Shell") {
                     j["assets"].erase(it);
                     break;
                 }
         },
         kept, "", "Shell"},
        {"a definition that guards use removed",
         [](OJ& j) {
             for (auto it = j["assets"].begin(); it != j["assets"].end(); ++it)
                 if ((*it)["name"] == "Gun") {
                     j["assets"].erase(it);
                     break;
                 }
         },
         kept, "", "NorthGuard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        OJ edited = arena;
        c.edit(edited);
        const EditedRun r = runEdited(dir, arena.dump(1), {{60, edited.dump(1)}}, 120);
        ASSERT_EQ(r.played.status, player::kRan) << r.played.err;
        const std::vector<std::string> lines = linesOfFrame(r.played.out, 60);
        const std::string line = c.line == kept ? "reload: " + dir.file("tune.json") + kept : c.line;
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << r.played.out;
        EXPECT_TRUE(c.absent.empty() || object(r.report, c.absent) == nullptr) << c.absent;
        EXPECT_TRUE(c.present.empty() || object(r.report, c.present) != nullptr) << c.present;
        EXPECT_EQ(r.report["frames"], 120);
    }
}
