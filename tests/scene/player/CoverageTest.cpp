// play --coverage: per definition, what the run reached and what it never did.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/player/Player.h"
#include "support/PlayInProcess.h"
#include "support/PlayerScenes.h"
#include "support/TempFolder.h"

namespace {

using nlohmann::json;
using testing_support::readWhole;
using testing_support::TempFolder;

// Two doors built from one definition. Only A opens (and closes again when its wait finishes);
// Broken is never entered and the global transition on smash is never taken.
const char* kDoors = R"({ "name": "doors",
  "assets": [ { "name": "Door", "type": "Machine", "events": [ "open", "smash" ],
    "globalTransitions": { "smash": "Broken" },
    "states": [ { "name": "Closed", "transitions": { "open": "Open" } },
      { "name": "Open", "actions": [ { "type": "Wait", "fields": { "time": 0.05 } } ],
        "transitions": { "FINISHED": "Closed" } },
      { "name": "Broken" } ] } ],
  "objects": [ { "name": "A", "machines": [ { "use": "Door" } ] }, { "name": "B", "machines": [ { "use": "Door" } ] } ],
  "script": [ { "frame": 2, "event": { "machine": "A/Door", "name": "open" } } ] })";

using testing_support::play;
using testing_support::Played;

std::string write(const TempFolder& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
}

const json* row(const json& rows, const char* key, const std::string& id) {
    for (const json& r : rows)
        if (r.at(key) == id) return &r;
    return nullptr;
}

TEST(Coverage, CountsPerDefinitionAndListsWhatWasNeverReached) {
    TempFolder dir;
    const std::string scene = write(dir, "doors.json", kDoors);
    const Played r = play({scene, "--frames", "30", "--coverage", dir.file("cov.json")});
    ASSERT_EQ(r.status, player::kRan) << r.err;
    EXPECT_NE(r.out.find(", coverage: 2/3 states, 2/3 transitions\n"), std::string::npos) << r.out;

    const json cov = json::parse(readWhole(dir.file("cov.json")));
    ASSERT_EQ(cov["definitions"].size(), 1u) << "both doors count under their one definition";
    const json& d = cov["definitions"][0];
    EXPECT_EQ(d["id"], "Door");
    EXPECT_EQ(d["machines"], 2);
    struct Expected {
        const char* table;
        const char* key;
        const char* id;
        const char* count;
        int value;
    };
    const Expected cases[] = {
        {"states", "id", "Door/Closed", "entered", 3},  // two starts and A's return
        {"states", "id", "Door/Open", "entered", 1},
        {"states", "id", "Door/Broken", "entered", 0},
        {"transitions", "id", "Door/Closed@open", "taken", 1},
        {"transitions", "id", "Door/Open@FINISHED", "taken", 1},
        {"transitions", "id", "Door@smash", "taken", 0},
        {"actions", "id", "Door/Open/0", "entered", 1},
        {"actions", "id", "Door/Open/0", "finished", 1},
        {"events", "name", "open", "handled", 1},
        {"events", "name", "open", "unhandled", 0},
        {"events", "name", "smash", "sent", 0},
    };
    for (const Expected& c : cases) {
        const json* found = row(d[c.table], c.key, c.id);
        ASSERT_NE(found, nullptr) << c.id;
        EXPECT_EQ((*found)[c.count], c.value) << c.id << " " << c.count;
    }
    // The wait ran for frames between its enter and its finish.
    EXPECT_GE((*row(d["actions"], "id", "Door/Open/0"))["updated"].get<int>(), 2);
    EXPECT_EQ(d["never"]["states"], json::array({"Door/Broken"}));
    EXPECT_EQ(d["never"]["transitions"], json::array({"Door@smash"}));
    EXPECT_EQ(d["never"]["events"], json::array({"smash"}));
    EXPECT_EQ(cov["types"]["Wait"], 2) << "one in each door";
}

// The picture of the doors: what was reached in colour, Broken and the smash grey and dashed.
TEST(Coverage, DrawsEachDefinitionWithWhatWasNeverReachedGrey) {
    TempFolder dir;
    const std::string scene = write(dir, "doors.json", kDoors);
    const Played r = play({scene, "-q", "--frames", "30", "--coverage-svg", dir.file("pictures")});
    ASSERT_EQ(r.status, player::kRan) << r.err;
    const std::string svg = readWhole(dir.file("pictures/Door.svg"));
    ASSERT_FALSE(svg.empty());
    EXPECT_NE(svg.find("Door: 2/3 states, 2/3 transitions reached"), std::string::npos) << svg;
    struct Case {
        const char* label;
        const char* colour;  // the label's
    };
    const Case cases[] = {
        {">Closed 3<", "#1e4d1e"}, {">Open 1<", "#1e4d1e"},     {">Broken 0<", "#909090"},
        {">open 1<", "#1d3f7a"},   {">FINISHED 1<", "#1d3f7a"}, {">smash 0<", "#909090"},
    };
    for (const Case& c : cases) {
        const std::size_t at = svg.find(c.label);
        ASSERT_NE(at, std::string::npos) << c.label;
        const std::size_t tag = svg.rfind("<text", at);
        EXPECT_NE(svg.substr(tag, at - tag).find(c.colour), std::string::npos) << c.label;
    }
    EXPECT_NE(svg.find("any state"), std::string::npos) << "the global transition starts at the any-state mark";
}

TEST(Coverage, OffLeavesTheTraceAsItWas) {
    TempFolder dir;
    const std::string scene = write(dir, "doors.json", kDoors);
    const Played off = play({scene, "--frames", "30"});
    const Played on = play({scene, "--frames", "30", "--coverage", dir.file("cov.json")});
    ASSERT_EQ(off.status, player::kRan);
    EXPECT_EQ(off.out.find("coverage"), std::string::npos) << off.out;
    // The same trace but for the end line's totals.
    std::string stripped = on.out;
    const std::size_t at = stripped.find(", coverage: ");
    ASSERT_NE(at, std::string::npos);
    stripped.erase(at, stripped.find('\n', at) - at);
    EXPECT_EQ(stripped, off.out);
}

// Two runs of the doors, one that opens A and one that smashes B: each file on its own line, and in
// total Broken is reached and only what neither reached is listed.
TEST(CoverageTable, MergesRunsPerSceneFileAndInTotal) {
    TempFolder dir;
    const std::string opens = write(dir, "opens.json", kDoors);
    std::string smashing = kDoors;
    const std::string open = R"("name": "open" } } ])";
    smashing.replace(smashing.find(open), open.size(), R"("name": "smash" } } ])");
    const std::string smashes = write(dir, "smashes.json", smashing);
    ASSERT_EQ(play({opens, "-q", "--frames", "30", "--coverage", dir.file("a.cov")}).status, player::kRan);
    ASSERT_EQ(play({smashes, "-q", "--frames", "30", "--coverage", dir.file("b.cov")}).status, player::kRan);

    const Played t = play({"--coverage-table", dir.file("a.cov"), dir.file("b.cov")});
    ASSERT_EQ(t.status, player::kRan) << t.err;
    // states, transitions, actions, declared events sent
    EXPECT_NE(t.out.find(opens + std::string(36 - opens.size(), ' ') + "2/3       2/3          1/1       1/2\n"),
              std::string::npos)
        << t.out;
    EXPECT_NE(t.out.find(smashes + std::string(36 - smashes.size(), ' ') + "2/3       1/3          0/1       1/2\n"),
              std::string::npos)
        << t.out;
    EXPECT_NE(t.out.find("\ntotal                               3/3       3/3          1/1       2/2\n"),
              std::string::npos)
        << t.out;
    EXPECT_NE(t.out.find("never reached in any run:\n  nothing\n"), std::string::npos) << t.out;

    // One run alone leaves the smash untried.
    const Played one = play({"--coverage-table", dir.file("a.cov")});
    EXPECT_NE(one.out.find("never reached in any run:\n  state Door/Broken\n  transition Door@smash\n  event smash\n"),
              std::string::npos)
        << one.out;
}

// A scene that moves on update only: TranslateAdvanced's late and fixed updates are members no
// scene uses, and a type it does not hold is never used.
TEST(CoverageTable, ListsEveryTypeAndTheEnumMembersNoSceneUses) {
    TempFolder dir;
    const std::string scene = write(dir, "mover.json", R"({ "name": "mover", "objects": [ { "name": "M",
      "machines": [ { "name": "Go", "states": [ { "name": "Move", "actions": [ { "type": "TranslateAdvanced",
        "fields": { "gameObject": "owner", "z": 1, "updateType": "OnUpdate" } } ] } ] } ] } ] })");
    ASSERT_EQ(play({scene, "-q", "--frames", "3", "--coverage", dir.file("m.cov")}).status, player::kRan);
    const Played t = play({"--coverage-table", dir.file("m.cov")});
    ASSERT_EQ(t.status, player::kRan) << t.err;
    const std::size_t mover = t.out.find("  action    TranslateAdvanced ");
    ASSERT_NE(mover, std::string::npos) << t.out;
    const std::string block = t.out.substr(mover, t.out.find("\n  action", mover + 1) - mover);
    EXPECT_NE(block.find(" 1\n"), std::string::npos) << block;
    EXPECT_NE(block.find("updateType: OnUpdate 1, OnLateUpdate never, OnFixedUpdate never\n"), std::string::npos)
        << block;
    EXPECT_NE(t.out.find("  action    Wait                              never\n"), std::string::npos) << t.out;
    EXPECT_NE(t.out.find("\ntypes: 1/"), std::string::npos) << "TranslateAdvanced alone\n" << t.out;
}

TEST(CoverageTable, AFileThatIsNotCoverageIsRefused) {
    TempFolder dir;
    const std::string bad = write(dir, "bad.json", "{ \"name\": 1 }");
    const Played t = play({"--coverage-table", bad});
    EXPECT_EQ(t.status, player::kBadUsage);
    EXPECT_EQ(t.err, "play: " + bad + ": not a file of --coverage\n");
}

}  // namespace
