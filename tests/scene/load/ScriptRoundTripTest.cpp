// Script steps are data: every scene's script, read, written back and read again, gives the same
// steps, and writing those gives the same text again. Steps that say different things differ.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scene/SceneLoader.h"
#include "scene/load/ScriptWriter.h"
#include "support/GameRegistry.h"

namespace {

using testing_support::gameRegistry;

// Sends scripts through loadSceneText, writeScript and loadSceneText again and compares the steps
// at both ends. One test does this for the scene files on disk, putting the written script back
// into each file's own text; another does it for handwritten steps that scriptOf loads into
// kScene. Both rely on the equality of steps, which the StepEquality cases pin down separately.
// The two loads of a comparison go into separate worlds, so steps must compare equal without
// sharing any objects.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The scene's text with its "script" replaced.
std::string withScript(const std::string& text, const scene::OrderedJson& script) {
    // The last argument lets the parser skip comments, which are then absent from the returned
    // text.
    scene::OrderedJson doc = scene::OrderedJson::parse(text, nullptr, true, true);  // scene files may have comments
    // Assigning by key also adds a script to a scene that has none. The rest of the document
    // stays, so the objects and machines that the steps name can still be found.
    doc["script"] = script;
    return doc.dump();
}

TEST(ScriptRoundTrip, EverySceneReadsBackTheStepsItsScriptIsWrittenAs) {
    const std::filesystem::path dir = std::filesystem::path(PROJECT_SOURCE_DIR) / "scenes";
    std::size_t steps = 0, scenes = 0;
    // The iterator is written out because disable_recursion_pending has to be called on it, which
    // a range-based for would not allow.
    for (auto it = std::filesystem::recursive_directory_iterator(dir);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        // The stored reports are .json files too, but not scenes. Without this skip they would be
        // loaded as scenes below.
        if (it->is_directory() && it->path() == dir / "expected") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().extension() != ".json") continue;
        const std::string file = it->path().string(), text = readFile(it->path());
        engine::World first, second;
        const scene::LoadResult read = scene::loadSceneText(text, file, gameRegistry(), first);
        ASSERT_TRUE(read.ok) << file;
        const scene::OrderedJson written = scene::writeScript(read.script);
        const scene::LoadResult again = scene::loadSceneText(withScript(text, written), file, gameRegistry(), second);
        ASSERT_TRUE(again.ok) << file << ": " << written.dump(2);
        EXPECT_TRUE(again.script.steps() == read.script.steps()) << file << ": " << written.dump(2);
        // The second writing must match the first as well, so the written form is stable after one
        // pass.
        EXPECT_EQ(scene::writeScript(again.script), written) << file;
        steps += read.script.size();
        ++scenes;
    }
    // Lower bounds, not exact counts, so new scenes do not touch them. Without them the test would
    // pass even if the loop found no scenes or the scripts came back empty.
    EXPECT_GE(scenes, 10u);
    EXPECT_GE(steps, 50u) << "the scenes' scripts were read";
}

// A scene with a machine, a dropdown and a component to call, for steps to name.
const char* kScene = R"({ "objects": [
    { "name": "Guard", "machines": [ { "name": "Patrol", "events": ["go", "stop"], "startState": "A",
        "variables": [ { "name": "speed", "type": "float", "value": 1 }, { "name": "target", "type": "object" },
                       { "name": "at", "type": "vector3" }, { "name": "tint", "type": "color" },
                       { "name": "turn", "type": "quaternion" }, { "name": "label", "type": "string" },
                       { "name": "path", "type": "array", "elementType": "vector2" } ],
        "states": [ { "name": "A" } ] } ] },
    { "name": "Door" } ] })";

// Inserts the script just before the last character of kScene, which must therefore be the closing
// brace, with no space or newline after it. The steps come without the outer brackets, separated
// by commas. A failed load is recorded as a failure, but the script is returned all the same. The
// world belongs to the caller, so the objects the steps name outlive this call.
scene::Script scriptOf(const std::string& steps, engine::World& w) {
    std::string text = kScene;
    text.insert(text.size() - 1, R"(, "script": [)" + steps + "]");
    scene::LoadResult r = scene::loadSceneText(text, "s.json", gameRegistry(), w);
    // A failed load without diagnostics prints the scene text, since there is no first diagnostic
    // to format.
    EXPECT_TRUE(r.ok) << (r.diagnostics.empty() ? text : r.diagnostics[0].format());
    // The script is a member of a local, which a plain return would copy; the move avoids that.
    return std::move(r.script);
}

// Two step lists as scriptOf takes them, and whether they must compare equal.
struct Pair {
    const char* label;
    const char* a;
    const char* b;
    bool equal;
};

class StepEquality : public testing::TestWithParam<Pair> {};

TEST_P(StepEquality, StepsAreEqualWhenTheySayTheSame) {
    engine::World wa, wb;
    const scene::Script a = scriptOf(GetParam().a, wa), b = scriptOf(GetParam().b, wb);
    EXPECT_EQ(a.steps() == b.steps(), GetParam().equal);
}

// Equality is about what a step says, not about its effect: 1 and [1, 1] for an axis differ, and
// so do frame 1 and time 1. Values are compared without tolerance: 2.0000002 reads as the float
// right after 2, and that is enough to differ. The order of the parts within a step counts too.
// Naming a machine by its path, or by object and name, is the same step, and an object is the same
// when the other world has it under the same name.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepEquality,
    testing::Values(
        Pair{"MachineAloneOrWithItsObject", R"({"frame": 1, "event": {"machine": "Guard/Patrol", "name": "go"}})",
             R"({"frame": 1, "event": {"object": "Guard", "machine": "Patrol", "name": "go"}})", true},
        Pair{"AnotherEvent", R"({"frame": 1, "event": {"object": "Guard", "name": "go"}})",
             R"({"frame": 1, "event": {"object": "Guard", "name": "stop"}})", false},
        Pair{"AnotherFrame", R"({"frame": 1, "pause": true})", R"({"frame": 2, "pause": true})", false},
        Pair{"FrameOrTime", R"({"frame": 1, "pause": true})", R"({"time": 1, "pause": true})", false},
        Pair{"AxisNumberOrPair", R"({"frame": 0, "axis": {"Horizontal": 1}})",
             R"({"frame": 0, "axis": {"Horizontal": [1, 1]}})", false},
        Pair{"AxisRawOrBoth", R"({"frame": 0, "axis": {"Horizontal": 1}})",
             R"({"frame": 0, "axisRaw": {"Horizontal": 1}})", false},
        Pair{"AnotherValue", R"({"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "speed", "value": 2}})",
             R"({"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "speed", "value": 2.0000002}})", false},
        Pair{"TheSameObjectInAnotherWorld",
             R"({"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "target", "value": "Door"}})",
             R"({"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "target", "value": "Door"}})", true},
        Pair{"AnotherObject",
             R"({"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "target", "value": "Door"}})",
             R"({"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "target", "value": "Guard"}})", false},
        Pair{"PartsInAnotherOrder", R"({"frame": 0, "pause": true, "broadcast": "go"})",
             R"({"frame": 0, "broadcast": "go", "pause": true})", false}),
    [](const testing::TestParamInfo<Pair>& i) { return std::string(i.param.label); });

// Values are written exactly, so a value with more digits than a report shows reads back as itself.
TEST(ScriptRoundTrip, ValuesOfEveryKindReadBackExactly) {
    // Picked to break a writer that rounds or escapes badly: numbers with more than six digits, a
    // very small one, a nested list, and a text with quotes and an accent. The literal is raw, so
    // the backslashes reach the JSON parser as escapes. The last step is timed in seconds and
    // holds two axis parts.
    const std::string steps =
        R"({"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "speed", "value": 0.123456789}},
        {"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "at", "value": [1e-7, -3.3333333, 123456.79]}},
        {"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "tint", "value": [0.1, 0.2, 0.3, 0.4]}},
        {"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "turn", "value": [0, 0.70710677, 0, -0.70710677]}},
        {"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "label", "value": "n\u00e9e \"quoted\""}},
        {"frame": 0, "set": {"machine": "Guard/Patrol", "variable": "path", "value": [[0.5, 1], [2.25, -4]]}},
        {"time": 0.3333333, "axis": {"Horizontal": [0.017, 1]}, "axisSmoothed": {"Vertical": 0.1}})";
    engine::World wa, wb;
    const scene::Script read = scriptOf(steps, wa);
    const scene::OrderedJson written = scene::writeScript(read);
    std::string again;
    // scriptOf adds the outer brackets itself, so the steps are taken out of the written array and
    // joined with commas; the test for empty keeps a comma from leading the list.
    for (const auto& step : written) again += (again.empty() ? "" : ",") + step.dump();
    const scene::Script back = scriptOf(again, wb);
    EXPECT_TRUE(back.steps() == read.steps()) << written.dump(2);
    // The variable is a float, so the expected number is the nearest float widened to double,
    // about 0.12345679104, and not the decimal in the step.
    EXPECT_EQ(written[0]["set"]["value"].get<double>(), static_cast<double>(0.123456789f));
    // Index 3 is w in [x, y, z, w]. Its minus sign has to survive: scene::quat would write the
    // negated quaternion here, the same rotation but not the same value.
    EXPECT_EQ(written[3]["set"]["value"][3].get<double>(), static_cast<double>(-0.70710677f)) << "w as written";
}

}  // namespace
