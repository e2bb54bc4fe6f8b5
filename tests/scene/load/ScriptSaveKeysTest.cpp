// The "saveKeys" script step: keys written into the save cache with the types the file uses, null
// deleting one, and each mistake reported where it is.
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "sdk/SaveData.h"
#include "support/GameRegistry.h"

namespace {

// Checks the script step that writes save keys, both when it runs and when its JSON is wrong. The
// good case loads a script into a World that already holds one key, runs frames 0 and 1 in turn
// and compares the SaveData after each. The bad cases go through checkSceneText, which takes no
// World, so they test the reading alone. The host ignores scene loads and quits, as these steps
// need neither.
class NoHost : public scene::ScriptHost {
public:
    void loadScene(const std::string&) override {}
    void quit() override {}
};

const fsm::TypeRegistry& registry() { return testing_support::gameRegistry(); }

// Wraps one or more steps in a scene without objects. Several steps must bring their own commas,
// because the text goes between the brackets unchanged.
std::string withScript(const std::string& steps) { return R"({ "objects": [], "script": [ )" + steps + " ] }"; }

TEST(ScriptSaveKeys, WritesEveryTypeAndDeletesWithNull) {
    engine::World world;
    sdk::SaveData& data = sdk::SaveData::of(world);
    // Gives the null entry something to delete. Without this key, its absence from the expected
    // map would prove nothing.
    data.set("old", std::int32_t{1});
    scene::LoadResult r = scene::loadSceneText(withScript(R"(
      { "frame": 0, "saveKeys": { "b": { "type": "bool", "value": true }, "i": { "type": "int", "value": -4 },
                                  "f": { "type": "float", "value": 0.25 }, "s": { "type": "string", "value": "Ada" },
                                  "v2": { "type": "vector2", "value": [1, 2] },
                                  "v3": { "type": "vector3", "value": [1, 2, 3] }, "old": null } },
      { "frame": 1, "saveKeys": { "i": { "type": "string", "value": "now text" } } })"),
                                               "keys.json", registry(), world);
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    NoHost host;
    // Only the step of frame 0 is due here, so "i" is still an int in the comparison below. Its
    // change to text waits for the call with frame 1.
    r.script.runDue(world, 0, 0, host);
    // The types count as much as the values: -4 must be held as std::int32_t and 0.25 as float.
    // 0.25 has an exact float form, so plain equality works. "old" is left out because null
    // removed it.
    const sdk::SaveKeys expected{{"b", true},
                                 {"i", std::int32_t{-4}},
                                 {"f", 0.25f},
                                 {"s", std::string("Ada")},
                                 {"v2", engine::Vec2(1, 2)},
                                 {"v3", engine::Vec3(1, 2, 3)}};
    EXPECT_EQ(data.keys(), expected);
    // The step changes the keys in memory and leaves them marked as not yet saved.
    EXPECT_TRUE(data.unsaved());
    r.script.runDue(world, 1, 0, host);
    // A later step replaces the type along with the value: "i" goes from the int -4 to a string.
    EXPECT_EQ(*data.find("i"), sdk::SaveValue(std::string("now text")));
}

struct BadStep {
    const char* name;
    const char* step;
    const char* message;  // part of the one error
};

class ScriptSaveKeysErrors : public ::testing::TestWithParam<BadStep> {};

// Demands exactly one diagnostic, so a mistake that also set off follow-up errors would fail. The
// text is searched in the formatted diagnostic, which lets a case give just the part that matters.
TEST_P(ScriptSaveKeysErrors, ReportsTheMistakeAndBuildsNothing) {
    const std::vector<scene::Diagnostic> diags =
        scene::checkSceneText(withScript(GetParam().step), "keys.json", registry());
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_EQ(diags[0].severity, scene::Diagnostic::Severity::Error);
    EXPECT_NE(diags[0].format().find(GetParam().message), std::string::npos) << diags[0].format();
}

// The cases go inwards: the step's value, the key's name, the entry, its members, then the type
// and value. "itn" also expects the suggestion 'int', and "kind" shows that an extra member is
// refused even when type and value are right.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptSaveKeysErrors,
    ::testing::Values(
        BadStep{"NotAnObject", R"({ "frame": 0, "saveKeys": [1] })", "script saveKeys"},
        BadStep{"EmptyKey", R"({ "frame": 0, "saveKeys": { "": { "type": "int", "value": 1 } } })",
                "script saveKeys: a key needs a name"},
        BadStep{"EntryNotAnObject", R"({ "frame": 0, "saveKeys": { "coins": 3 } })",
                "(an object with \"type\" and \"value\", or null to delete it)"},
        BadStep{"NoValue", R"({ "frame": 0, "saveKeys": { "coins": { "type": "int" } } })",
                "script saveKeys 'coins': expected \"type\" and \"value\""},
        BadStep{"UnknownType", R"({ "frame": 0, "saveKeys": { "coins": { "type": "itn", "value": 1 } } })",
                "unknown type 'itn'; expected one of bool, int, float, string, vector2, vector3; did you mean 'int'?"},
        BadStep{"ValueOfAnotherType", R"({ "frame": 0, "saveKeys": { "coins": { "type": "int", "value": "many" } } })",
                "script saveKeys 'coins' value"},
        BadStep{"UnknownMember", R"({ "frame": 0, "saveKeys": { "coins": { "type": "int", "value": 1, "kind": 2 } } })",
                "unknown member 'kind'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
