// Broken scenes, each with the one error it must give: its text, line, column and JSON path.
#include <gtest/gtest.h>

#include "scene/SceneLoader.h"
#include "tests/scene/TestTypes.h"

namespace {

// One row of the table: a scene text with a single mistake and the parts of the error it must
// give. Rows are filled by position, so the order of the members matters; swapping `line` and
// `column` would still compile. The pointers refer to string literals, which live as long as the
// program.
struct BrokenScene {
    // Becomes the last part of the test name, as in
    // Scenes/Broken.GivesItsErrorAndBuildsNothing/UnknownField. GoogleTest needs it unique within
    // the table and made of letters, digits or underscores.
    const char* name;
    // Handed to the loader as it stands, so it may be broken JSON or have a root that isn't an
    // object. Each text is kept on a single line; a line break or an extra space ahead of the
    // mistake would shift the expected position.
    const char* json;
    // Counted from 1. As the texts have no line breaks it is 1 in every row, and the column alone
    // tells where the mistake is.
    int line;
    // Counted from 1 at the start of `json`. An unknown or repeated member is placed at its key, a
    // wrong value at the value: in the TestComponent rows the key "sped" starts at 80, while
    // 3000000000 after the key "count" starts at 89. A missing member is placed at the object that
    // lacks it, so StepWithoutWhen expects 13, the brace of the step.
    int column;
    // Member names and array indexes from the root, with indexes counted from 0:
    // "/objects/1/components/0/fields/target" is in the second object. It is empty for the root
    // itself and for text that fails to parse. So 1e300, which fits a double but not a float, is
    // reported with the path of its field, whereas 1e999 already fails in the parser and has no
    // path.
    const char* path;
    // The whole text without file, position or path, which have their own checks. Some messages
    // list what is registered: UnknownField names all fields of TestComponent, so adding a field
    // to that type changes this row. A suggestion belongs to the text only where a name is close
    // enough: 'Playr' brings up 'Player', but 'Nowhere' gets none when the only object is 'A'.
    const char* message;
};

// clang-format off
const BrokenScene kBroken[] = {
    {"InvalidJson",
     R"({"objects": [ })",
     1, 15, "",
     "invalid JSON: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
    {"UnknownTopLevelMember",
     R"({"objetcs": []})",
     1, 2, "/objetcs",
     "unknown member 'objetcs' of the scene; did you mean 'objects'? (expected one of: name, settings, assets, objects, script)"},
    {"UnknownComponentType",
     R"({"objects": [{"name": "A", "components": [{"type": "TestComponnet"}]}]})",
     1, 52, "/objects/0/components/0/type",
     "unknown component type 'TestComponnet'; did you mean 'TestComponent'?"},
    {"ActionUsedAsComponent",
     R"({"objects": [{"name": "A", "components": [{"type": "AllFields"}]}]})",
     1, 52, "/objects/0/components/0/type",
     "AllFields is an action, not a component type"},
    {"UnknownField",
     R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"sped": 1}}]}]})",
     1, 80, "/objects/0/components/0/fields/sped",
     "unknown field 'sped' of TestComponent on 'A'; did you mean 'speed'? (fields: speed, count, flag, label, target, other, icon)"},
    {"WrongKind",
     R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"speed": "fast"}}]}]})",
     1, 89, "/objects/0/components/0/fields/speed",
     "field 'speed' of TestComponent on 'A': expected a number, got a string"},
    {"IntOutOfRange",
     R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"count": 3000000000}}]}]})",
     1, 89, "/objects/0/components/0/fields/count",
     "field 'count' of TestComponent on 'A': the integer is out of the range of a 32-bit int"},
    {"FloatForInt",
     R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"count": 1.5}}]}]})",
     1, 89, "/objects/0/components/0/fields/count",
     "field 'count' of TestComponent on 'A': expected an integer, got the number 1.5"},
    {"UnknownVariable",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "variables": [{"name": "speed", "type": "float"}], "states": [{"name": "S", "actions": [{"type": "AllFields", "fields": {"floatVar": {"var": "sped"}}}]}]}]}]})",
     1, 196, "/objects/0/machines/0/states/0/actions/0/fields/floatVar/var",
     "field 'floatVar' of AllFields in state 'S' of machine 'A/M' names the variable 'sped', but machine 'A/M' has no such variable; did you mean 'speed'?"},
    {"VariableOfWrongKind",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "variables": [{"name": "v", "type": "vector3"}], "states": [{"name": "S", "actions": [{"type": "AllFields", "fields": {"floatVar": {"var": "v"}}}]}]}]}]})",
     1, 194, "/objects/0/machines/0/states/0/actions/0/fields/floatVar/var",
     "field 'floatVar' of AllFields in state 'S' of machine 'A/M' names the variable 'v', which is vector3; expected a float variable"},
    {"MustNameVariable",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "states": [{"name": "S", "actions": [{"type": "AllFields", "fields": {"storeVector": [1, 2, 3]}}]}]}]}]})",
     1, 140, "/objects/0/machines/0/states/0/actions/0/fields/storeVector",
     "field 'storeVector' of AllFields in state 'S' of machine 'A/M' must name a variable; expected { \"var\": \"name\" }, got an array of 3"},
    {"UnknownObjectPath",
     R"({"objects": [{"name": "Player"}, {"name": "B", "components": [{"type": "TestComponent", "fields": {"target": "Playr"}}]}]})",
     1, 110, "/objects/1/components/0/fields/target",
     "field 'target' of TestComponent on 'B': no object at path 'Playr'; expected an absolute path such as \"Parent/Child\"; did you mean 'Player'?"},
    {"ObjectWithoutComponent",
     R"({"objects": [{"name": "A", "children": [{"name": "Arm"}], "components": [{"type": "TestComponent", "fields": {"other": "A/Arm"}}]}]})",
     1, 120, "/objects/0/components/0/fields/other",
     "field 'other' of TestComponent on 'A': object 'A/Arm' has no component TestComponent"},
    {"UnknownAsset",
     R"({"assets": [{"name": "Coin", "type": "Sprite"}], "objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"icon": "Con"}}]}]})",
     1, 136, "/objects/0/components/0/fields/icon",
     "field 'icon' of TestComponent on 'A': no asset named 'Con'; expected the name of an entry under \"assets\"; did you mean 'Coin'?"},
    {"AssetOfWrongType",
     R"({"assets": [{"name": "Blob", "type": "Asset"}], "objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"icon": "Blob"}}]}]})",
     1, 135, "/objects/0/components/0/fields/icon",
     "field 'icon' of TestComponent on 'A': asset 'Blob' is Asset; expected Sprite"},
    {"DuplicateAsset",
     R"({"assets": [{"name": "Coin", "type": "Sprite"}, {"name": "Coin", "type": "Asset"}]})",
     1, 58, "/assets/1/name",
     "a second asset named 'Coin'; expected asset names to be unique"},
    {"UnknownAssetType",
     R"({"assets": [{"name": "Coin", "type": "Sprit"}]})",
     1, 38, "/assets/0/type",
     "unknown asset type 'Sprit'; did you mean 'Sprite'?"},
    {"DuplicateVariable",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "variables": [{"name": "x", "type": "float"}, {"name": "x", "type": "int"}]}]}]})",
     1, 110, "/objects/0/machines/0/variables/1/name",
     "a second variable named 'x' in machine 'A/M'; expected variable names unique in a machine"},
    {"DuplicateState",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "states": [{"name": "S"}, {"name": "S"}]}]}]})",
     1, 90, "/objects/0/machines/0/states/1/name",
     "a second state named 'S' in machine 'A/M'; expected state names unique in a machine"},
    {"DuplicateMachine",
     R"({"objects": [{"name": "A", "machines": [{"name": "M"}, {"name": "M"}]}]})",
     1, 65, "/objects/0/machines/1/name",
     "a second machine named 'M' on object 'A'; expected machine names unique on an object"},
    {"UnknownTransitionTarget",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "events": ["go"], "states": [{"name": "Idle", "transitions": {"go": "Rnu"}}, {"name": "Run"}]}]}]})",
     1, 123, "/objects/0/machines/0/states/0/transitions/go",
     "the transition of state 'Idle' on 'go' leads to 'Rnu', but machine 'A/M' has no such state; did you mean 'Run'?"},
    {"UnknownStartState",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "startState": "Idel", "states": [{"name": "Idle"}]}]}]})",
     1, 69, "/objects/0/machines/0/startState",
     "the start state 'Idel' of machine 'A/M' is not one of its states; did you mean 'Idle'?"},
    {"UnknownEnumMember",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "states": [{"name": "S", "actions": [{"type": "AllFields", "fields": {"plane": "XX"}}]}]}]}]})",
     1, 134, "/objects/0/machines/0/states/0/actions/0/fields/plane",
     "field 'plane' of AllFields in state 'S' of machine 'A/M': 'XX' is not a member of TestPlane; expected one of: XZ, XY, YZ; did you mean 'XZ'?"},
    {"VectorOfWrongLength",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "states": [{"name": "S", "actions": [{"type": "AllFields", "fields": {"v3": [1, 2]}}]}]}]}]})",
     1, 131, "/objects/0/machines/0/states/0/actions/0/fields/v3",
     "field 'v3' of AllFields in state 'S' of machine 'A/M': expected [x, y, z], got an array of 2"},
    {"WrongArgumentCount",
     R"({"objects": [{"name": "A", "components": [{"type": "TestComponent"}]}], "script": [{"frame": 1, "call": {"object": "A", "component": "TestComponent", "operation": "Launch", "args": [1]}}]})",
     1, 182, "/script/0/call/args",
     "script call: TestComponent.Launch takes 2 argument(s) (float, object), got 1"},
    {"UnknownOperation",
     R"({"objects": [{"name": "A", "components": [{"type": "TestComponent"}]}], "script": [{"frame": 1, "call": {"object": "A", "component": "TestComponent", "operation": "Lunch", "args": []}}]})",
     1, 164, "/script/0/call/operation",
     "script call: TestComponent has no operation 'Lunch'; did you mean 'Launch'?"},
    {"WrongArgumentKinds",
     R"({"objects": [{"name": "A", "components": [{"type": "TestComponent"}]}], "script": [{"frame": 1, "call": {"object": "A", "component": "TestComponent", "operation": "Launch", "args": [2, "Nowhere"]}}]})",
     1, 186, "/script/0/call/args/1",
     "argument 2 of TestComponent.Launch: no object at path 'Nowhere'; expected an absolute path such as \"Parent/Child\""},
    {"UnknownMachine",
     R"({"objects": [{"name": "A", "machines": [{"name": "M"}]}], "script": [{"frame": 1, "event": {"machine": "A/N", "name": "go"}}]})",
     1, 104, "/script/0/event/machine",
     "object 'A' has no machine 'N'; did you mean 'M'?"},
    {"ScriptUnknownVariable",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "variables": [{"name": "speed", "type": "float"}]}]}], "script": [{"frame": 1, "set": {"machine": "A/M", "variable": "sped", "value": 1}}]})",
     1, 172, "/script/0/set/variable",
     "script set: machine 'A/M' has no variable 'sped'; did you mean 'speed'?"},
    {"ScriptUnknownEvent",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "events": ["go"]}]}], "script": [{"frame": 1, "event": {"machine": "A/M", "name": "og"}}]})",
     1, 137, "/script/0/event/name",
     "script event: machine 'A/M' neither declares nor handles the event 'og'; did you mean 'go'?"},
    {"DuplicateKey",
     R"({"objects": [{"name": "A", "name": "B"}]})",
     1, 28, "/objects/0/name",
     "the key 'name' appears twice in one object; expected each key once"},
    {"SurvivingChild",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "surviveSceneLoad": true}]}]})",
     1, 75, "/objects/0/children/0/surviveSceneLoad",
     "object 'A/B': only root objects can survive a scene load; expected it on a root object"},
    {"SlashInName",
     R"({"objects": [{"name": "A/B"}]})",
     1, 23, "/objects/0/name",
     "object name 'A/B': expected a non-empty name without '/' (paths use it)"},
    {"AmbiguousPath",
     R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "B", "components": [{"type": "TestComponent", "fields": {"target": "A"}}]}]})",
     1, 120, "/objects/2/components/0/fields/target",
     "field 'target' of TestComponent on 'B': the path 'A' names 2 objects; expected a path that names one object (give siblings distinct names)"},
    {"ArrayWithoutElementType",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "variables": [{"name": "l", "type": "array"}]}]}]})",
     1, 69, "/objects/0/machines/0/variables/0",
     "array variable 'l': expected an \"elementType\""},
    {"ArrayVarInline",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "states": [{"name": "S", "actions": [{"type": "AllFields", "fields": {"arrayVar": [1, 2]}}]}]}]}]})",
     1, 137, "/objects/0/machines/0/states/0/actions/0/fields/arrayVar",
     "field 'arrayVar' of AllFields in state 'S' of machine 'A/M' is ArrayVar: expected { \"var\": \"name\" } naming an array variable, got an array of 2"},
    {"FloatOutOfRange",
     R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"speed": 1e300}}]}]})",
     1, 89, "/objects/0/components/0/fields/speed",
     "field 'speed' of TestComponent on 'A': the number is out of the range of a float"},
    {"VariableObjectPath",
     R"({"objects": [{"name": "A", "machines": [{"name": "M", "variables": [{"name": "o", "type": "object", "value": "Nobody"}]}]}]})",
     1, 110, "/objects/0/machines/0/variables/0/value",
     "value of object variable 'o': no object at path 'Nobody'; expected an absolute path such as \"Parent/Child\""},
    {"LayerOutOfRange",
     R"({"objects": [{"name": "A", "layer": 40}]})",
     1, 37, "/objects/0/layer",
     "object layer: expected a layer number from 0 to 31 or a layer name, got the integer 40"},
    {"StepWithoutWhen",
     R"({"script": [{"axis": {"Horizontal": 1}}]})",
     1, 13, "/script/0",
     "script step: expected \"frame\" (a frame number) or \"time\" (scaled seconds)"},
    {"AxisOfWrongKind",
     R"({"script": [{"frame": 1, "axis": {"Horizontal": "left"}}]})",
     1, 49, "/script/0/axis/Horizontal",
     "script axis 'Horizontal': expected a number or [smoothed, raw], got a string"},
    {"NotAnObject",
     R"([1, 2])",
     1, 1, "",
     "a scene file: expected an object with \"objects\", got an array of 2"},
    {"NumberOverflow",
     R"({"objects": [1e999]})",
     1, 14, "",
     "invalid JSON: number overflow parsing '1e999'; expected a number that fits a double"},
};
// clang-format on

class Broken : public ::testing::TestWithParam<BrokenScene> {};

// Loads one broken text, picks the errors out of its diagnostics, requires exactly one and
// compares it part by part with the row. At the end the same text goes through the check that
// takes no world, which must find as many diagnostics. To cover a new mistake, add a row to the
// table; this body needs no change.
TEST_P(Broken, GivesItsErrorAndBuildsNothing) {
    const BrokenScene& b = GetParam();
    // Created anew for each row, so the emptiness check below speaks of this load alone.
    engine::World world;
    // "broken.json" is only a label here, as the text itself is passed in; it comes back as the
    // `file` of the diagnostic.
    const scene::LoadResult r = scene::loadSceneText(b.json, "broken.json", scene_test::testRegistry(), world);
    // One error is enough to make the load fail, even when the rest of the scene is sound.
    EXPECT_FALSE(r.ok);
    // Several rows hold sound parts beside the mistake. In UnknownObjectPath the object 'Player'
    // is fine and only the second object is wrong; in UnknownOperation the objects are fine and
    // only the script is wrong. Even so no object may be left in the world, so a caller never gets
    // half a scene.
    EXPECT_TRUE(world.objects().empty()) << "nothing is created from a scene with errors";
    std::vector<scene::Diagnostic> errors;
    // Warnings may come along with the error and aren't compared with the row, but they do count
    // in the last check of this test.
    for (const scene::Diagnostic& d : r.diagnostics)
        if (d.severity == scene::Diagnostic::Severity::Error) errors.push_back(d);
    // Two errors are as wrong as none: a mistake has to be reported once, without follow-ups. In
    // DuplicateState, say, the second 'S' may give its own error and no other. It must be an
    // ASSERT, because front() on an empty vector is undefined; the text printed on failure makes
    // the same distinction before it calls back().
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? std::string("no error") : errors.back().format());
    const scene::Diagnostic& e = errors.front();
    // The parts are compared one by one with EXPECT, so a failure shows which of them differ, and
    // a wrong column doesn't hide a wrong path.
    EXPECT_EQ(e.message, b.message);
    EXPECT_EQ(e.line, b.line);
    // InvalidJson as an example: in `{"objects": [ }` the opening bracket is character 13, the
    // space 14 and the unexpected brace 15, so 15 is expected.
    EXPECT_EQ(e.column, b.column);
    // Tells apart places that the message alone leaves open. In DuplicateAsset the path ends in
    // /assets/1/name, so it is the second of the two equal names that gets the blame, not the
    // first.
    EXPECT_EQ(e.path, b.path);
    EXPECT_EQ(e.file, "broken.json");
    // Checking without a world has to find the same number of diagnostics as loading, warnings
    // included. Only the counts are compared. A rule that is added to loading but not to checking,
    // or the other way round, shows up here as soon as a row breaks it.
    EXPECT_EQ(scene::checkSceneText(b.json, "broken.json", scene_test::testRegistry()).size(), r.diagnostics.size());
}

// Makes one test of each row, so a single row can be run by its name with a filter and one that
// fails doesn't stop the others.
INSTANTIATE_TEST_SUITE_P(Scenes, Broken, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenScene>& i) { return std::string(i.param.name); });

}  // namespace
