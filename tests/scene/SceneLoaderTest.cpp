// The loader as a whole: every error of a file in one run, limits refused before parsing, warnings
// that let the scene run, the input script, and scenes that survive a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fsm/Runtime.h"
#include "fsm/StatecraftFSM.h"
#include "fsm/StockActions.h"
#include "scene/SceneLoader.h"
#include "tests/scene/TestTypes.h"

using scene::Diagnostic;
using scene_test::TestComponent;

namespace {

// Parses the text under the fixed name "scene.json", which is the name the expected messages start
// with. The caller owns the world, so it can load a second scene into the same one.
scene::LoadResult load(const std::string& text, engine::World& world, const scene::LoadLimits& limits = {}) {
    return scene::loadSceneText(text, "scene.json", scene_test::testRegistry(), world, limits);
}

std::vector<std::string> formatted(const scene::LoadResult& r) {
    std::vector<std::string> out;
    for (const Diagnostic& d : r.diagnostics) out.push_back(d.format());
    return out;
}

// The file holds five independent mistakes: a wrong value type, a misspelt field, a start state
// that does not exist, an unknown action type and a negative frame. Finding one must not stop the
// search for the others, and the order must follow the position in the file, from objects down to
// the script.
TEST(SceneLoader, ReportsEveryErrorOfAFileInOneRunInFileOrder) {
    const std::string text = R"({
  "objects": [
    { "name": "A", "components": [ { "type": "TestComponent", "fields": { "speed": true, "labl": "x" } } ],
      "machines": [ { "name": "M", "startState": "Nope",
        "states": [ { "name": "S", "actions": [ { "type": "Missing" } ] } ] } ] }
  ],
  "script": [ { "frame": -1 } ]
})";
    engine::World world;
    const scene::LoadResult r = load(text, world);
    EXPECT_FALSE(r.ok);
    // The list below has five entries too, so these errors come without any warning beside them.
    EXPECT_EQ(r.errorCount(), 5u);
    EXPECT_EQ(
        formatted(r),
        (std::vector<std::string>{
            "scene.json:3:84: error: field 'speed' of TestComponent on 'A': expected a number, got a boolean "
            "(at /objects/0/components/0/fields/speed)",
            "scene.json:3:90: error: unknown field 'labl' of TestComponent on 'A'; did you mean 'label'? (fields: "
            "speed, count, flag, label, target, other, icon) (at /objects/0/components/0/fields/labl)",
            "scene.json:4:50: error: the start state 'Nope' of machine 'A/M' is not one of its states (at "
            "/objects/0/machines/0/startState)",
            "scene.json:5:59: error: unknown action type 'Missing' (at /objects/0/machines/0/states/0/actions/0/type)",
            "scene.json:7:26: error: script step frame: expected an integer of 0 or more, got the integer -1 (at "
            "/script/0/frame)",
        }));
    // No part of a file with errors may reach the world, not even object A, whose name is valid.
    EXPECT_TRUE(world.objects().empty());
}

// The text is a valid scene, so its 34 bytes against the limit of 16 are the only reason to refuse
// it. The single diagnostic shows that nothing else was reported after the size.
TEST(SceneLoader, RefusesAFileOverTheSizeLimitBeforeParsing) {
    engine::World world;
    scene::LoadLimits limits;
    limits.maxBytes = 16;
    const scene::LoadResult r = load(R"({ "objects": [ { "name": "A" } ] })", world, limits);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].message, "the file is 34 bytes, more than the limit of 16 bytes");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(world.objects().empty());
}

// The outer brace counts as level 1, so a nest of depth - 1 brackets reaches the given depth.
// Depth 64 is the last one allowed and 65 the first refused; 100000 shows that a far deeper nest
// gets the same single answer as one level too many.
TEST(SceneLoader, RefusesNestingDeeperThanTheLimitWhileParsing) {
    struct Case {
        int depth;
        bool refused;
    };
    for (const Case c : {Case{64, false}, Case{65, true}, Case{100000, true}}) {
        // "objects" holds the nest, so a refused depth is the only possible depth error
        std::string text = "{\"objects\":" + std::string(static_cast<std::size_t>(c.depth - 1), '[') +
                           std::string(static_cast<std::size_t>(c.depth - 1), ']') + "}";
        engine::World world;
        const scene::LoadResult r = load(text, world);
        // Even the permitted depth fails to load, because arrays stand where objects are expected.
        // What tells the cases apart is the message, not the result.
        EXPECT_FALSE(r.ok);
        ASSERT_FALSE(r.diagnostics.empty());
        const Diagnostic& d = r.diagnostics.front();
        if (c.refused) {
            // Exactly one diagnostic means parsing gave up at the bracket that went too deep,
            // without reporting the rest of the nest.
            ASSERT_EQ(r.diagnostics.size(), 1u) << c.depth;
            EXPECT_EQ(d.message, "nesting deeper than 64 levels");
            EXPECT_EQ(d.line, 1);
            // The prefix {"objects": takes 11 columns and the brace is level 1, so the 64th
            // bracket opens level 65, at column 75.
            EXPECT_EQ(d.column, 11 + 64) << "the bracket that opens level 65";
        } else {
            EXPECT_NE(d.message, "nesting deeper than 64 levels");
        }
    }
}

// Read as a C string, the text would end at the NUL and pass as a complete, empty scene. The
// loader has to look at the whole length it was given and report the NUL instead.
TEST(SceneLoader, RefusesANulByteThatWouldHideTheRestOfTheFile) {
    engine::World world;
    const std::string text("{ \"objects\": [] }\n\0{ \"objects\": [ { \"name\": \"Hidden\" } ] }", 46);
    const scene::LoadResult r = load(text, world);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].format(), "scene.json:2:1: error: invalid JSON: a NUL byte; expected text");
}

// No text was read, so the diagnostic has no line or column: the path is followed directly by the
// severity. The end of the message is the system's own wording for a missing file.
TEST(SceneLoader, MissingFileIsAnError) {
    engine::World world;
    const scene::LoadResult r = scene::loadSceneFile("/nonexistent/scene.json", scene_test::testRegistry(), world);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].format(),
              "/nonexistent/scene.json: error: cannot open the scene file: No such file or directory");
}

struct WarningCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that googletest accepts there.
    const char* name;
    const char* machine;  // the machine's JSON; the scene adds a script step that sends "sent"
    // The complete messages in the order they are given; an empty list demands a load without any
    // diagnostic.
    std::vector<std::string> warnings;
};

class Warnings : public ::testing::TestWithParam<WarningCase> {};

// Wraps the case's machine in object A and compares every diagnostic, so an extra warning fails
// the test as much as a missing one. The script step makes "sent" an event with a sender, while
// "go" has one only if the machine's own JSON names it in a field or variable.
TEST_P(Warnings, AreGivenAndTheSceneStillRuns) {
    const WarningCase& w = GetParam();
    const std::string text = std::string(R"({ "objects": [ { "name": "A", "machines": [ )") + w.machine +
                             R"( ] } ], "script": [ { "frame": 0, "broadcast": "sent" } ] })";
    engine::World world;
    const scene::LoadResult r = load(text, world);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.errorCount(), 0u);
    std::vector<std::string> got;
    for (const Diagnostic& d : r.diagnostics) got.push_back(d.message);
    EXPECT_EQ(got, w.warnings);
    ASSERT_NE(world.find("A"), nullptr);
    // Warnings must not cost the object its machine, so A still needs the component that hosts it.
    EXPECT_NE(fsm::firstHostComponent(*world.find("A")), nullptr);
}

// The cases come in pairs around each rule. Without a startState the first state is the start, so
// only 'Lost' is unreached. "FINISHED" needs neither a declaration nor a sender. An event counts
// as sent when an action field or a string variable merely holds its name, since the machine could
// send it from there.
const WarningCase kWarnings[] = {
    {"None",
     R"({ "name": "M", "events": ["sent"], "states": [ { "name": "S", "transitions": { "sent": "T" } }, { "name": "T" } ] })",
     {}},
    {"UnreachedState",
     R"({ "name": "M", "states": [ { "name": "S" }, { "name": "Lost" } ] })",
     {"state 'Lost' of machine 'A/M' is never entered: no transition leads to it and it is not the start state"}},
    {"StartStateIsReached",
     R"({ "name": "M", "startState": "T", "states": [ { "name": "S" }, { "name": "T", "transitions": { "FINISHED": "S" } } ] })",
     {}},
    {"UndeclaredEvent",
     R"({ "name": "M", "states": [ { "name": "S", "transitions": { "sent": "S" } } ] })",
     {"machine 'A/M' has a transition on 'sent', an event it does not declare; expected it under \"events\""}},
    {"EventNobodySends",
     R"({ "name": "M", "events": ["go"], "globalTransitions": { "go": "S" }, "states": [ { "name": "S" } ] })",
     {"machine 'A/M' handles the event 'go', but nothing in the scene sends it (no action field, script step or other "
      "machine names it)"}},
    {"EventNamedInAField",
     R"({ "name": "M", "events": ["go"], "states": [ { "name": "S", "transitions": { "go": "S" },
        "actions": [ { "type": "AllFields", "fields": { "eventRef": "go" } } ] } ] })",
     {}},
    {"EventNamedInAStringVariable",
     R"({ "name": "M", "events": ["go"], "variables": [ { "name": "e", "type": "string", "value": "go" } ],
        "states": [ { "name": "S", "transitions": { "go": "S" } } ] })",
     {}},
    {"FinishedNeedsNoSender",
     R"({ "name": "M", "states": [ { "name": "S", "transitions": { "FINISHED": "S" } } ] })",
     {}},
};

// The lambda turns each case's name into the test's suffix, so a failure shows as UnreachedState
// rather than as an index.
INSTANTIATE_TEST_SUITE_P(Scenes, Warnings, ::testing::ValuesIn(kWarnings),
                         [](const ::testing::TestParamInfo<WarningCase>& i) { return std::string(i.param.name); });

// Stands in for the program around the scene and only notes what the script asks of it.
class RecordingHost : public scene::ScriptHost {
public:
    // Nothing is loaded here, so the world and the pointers the test holds into it stay valid
    // after the script's loadScene step.
    void loadScene(const std::string& path) override { loads.push_back(path); }
    void quit() override { ++quits; }
    std::vector<std::string> loads;
    int quits = 0;
};

// Drives a script of nine steps one frame at a time and checks after each frame what has changed
// and what has not yet. Steps are due by frame number or by time, and two frames hold two steps
// each, which tests the order within a frame.
TEST(SceneLoader, ScriptStepsRunWhenDueInFileOrder) {
    const std::string text = R"({
  "objects": [
    { "name": "A", "components": [ { "type": "TestComponent" } ],
      "machines": [ { "name": "M", "events": ["go"],
        "variables": [ { "name": "speed", "type": "float", "value": 1 },
                       { "name": "list", "type": "array", "elementType": "int" } ],
        "states": [ { "name": "Idle", "transitions": { "go": "Run" } }, { "name": "Run" } ] } ] },
    { "name": "B" }
  ],
  "script": [
    { "frame": 0, "axis": { "Horizontal": 1, "Vertical": [0.5, 1] }, "axisRaw": { "Fire": 1 } },
    { "frame": 2, "set": { "machine": "A/M", "variable": "speed", "value": 3 } },
    { "frame": 2, "set": { "object": "A", "machine": "M", "variable": "list", "value": [4, 5] } },
    { "time": 0.05, "call": { "object": "A", "component": "TestComponent", "operation": "Launch", "args": [2.5, "B"] } },
    { "frame": 4, "event": { "machine": "A/M", "name": "go" } },
    { "frame": 5, "pause": true, "focus": false },
    { "frame": 6, "quit": true },
    { "frame": 7, "loadScene": "next.json" },
    { "frame": 7, "axis": { "Horizontal": 0 } }
  ]
})";
    engine::World world;
    scene::LoadResult r = load(text, world);
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    EXPECT_EQ(r.script.size(), 9u);
    // Both pointers are used through all the frames below, which works because no step replaces
    // the objects.
    auto* comp = world.find("A")->getComponent<TestComponent>();
    fsm::StateMachine& m = fsm::firstHostComponent(*world.find("A"))->machine();
    RecordingHost host;
    const float dt = 1.0f / 60.0f;
    // The script runs before the world steps, so input and events set in a frame are seen by that
    // same frame. It is also given the time before the step: frame f sees about f/60 seconds.
    auto frame = [&](long f) {
        r.script.runDue(world, f, world.time().time(), host);
        world.step(dt);
    };
    frame(0);
    // A single number sets both the smoothed and the raw axis, a pair sets them separately as
    // [smoothed, raw], and "axisRaw" leaves the smoothed value at 0.
    EXPECT_FLOAT_EQ(world.input().getAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(world.input().getAxisRaw("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(world.input().getAxis("Vertical"), 0.5f);
    EXPECT_FLOAT_EQ(world.input().getAxisRaw("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(world.input().getAxisRaw("Fire"), 1.0f);
    EXPECT_FLOAT_EQ(world.input().getAxis("Fire"), 0.0f);
    frame(1);
    // No step is due in frame 1, so the variable still has the value from the file.
    EXPECT_FLOAT_EQ(*m.variables().find("speed")->storage<float>(), 1.0f);
    frame(2);
    // Both steps of frame 2 have run, one naming its machine by the path "A/M", the other by
    // object and machine.
    EXPECT_FLOAT_EQ(*m.variables().find("speed")->storage<float>(), 3.0f);
    EXPECT_EQ(m.variables().find("list")->elements().size(), 2u);
    // Frame 2 sees a time of about 0.033, still short of the 0.05 the call waits for.
    EXPECT_EQ(comp->launches, 0);
    frame(3);  // time 0.05 reached after three frames of 1/60
    EXPECT_EQ(comp->launches, 1);
    EXPECT_FLOAT_EQ(comp->lastPower, 2.5f);
    // The argument "B" is text in the file and arrives at the operation as the object of that
    // name.
    EXPECT_EQ(comp->lastTarget.get(), world.find("B"));
    EXPECT_EQ(m.activeStateName(), "Idle");
    frame(4);
    // The event is sent before the step, so the transition is complete by the end of the same
    // frame.
    EXPECT_EQ(m.activeStateName(), "Run");
    frame(5);
    EXPECT_EQ(comp->pauses, 1);
    EXPECT_EQ(comp->focusLosses, 1);
    // Checked just before the quit step is due, so the count of 1 below can come only from frame
    // 6.
    EXPECT_EQ(host.quits, 0);
    frame(6);
    EXPECT_EQ(host.quits, 1);
    // Quitting reaches both sides: the host is called and the world keeps the request.
    EXPECT_TRUE(world.quitRequested());
    frame(7);
    EXPECT_EQ(host.loads, std::vector<std::string>{"next.json"});
    // The axis step is due in frame 7 as well but comes after the loadScene step, so it has to
    // wait.
    EXPECT_FLOAT_EQ(world.input().getAxis("Horizontal"), 1.0f) << "a loading step ends the pass";
    frame(8);
    // The step held back in frame 7 was kept, not dropped, and runs on the next pass.
    EXPECT_FLOAT_EQ(world.input().getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(host.loads.size(), 1u) << "each step runs once";
    EXPECT_EQ(comp->launches, 1);
}

// The second load goes into the same world: it removes Go, adds New and leaves Keep, which was
// marked to survive.
TEST(SceneLoader, SurvivingObjectsStayWhenTheNextSceneLoads) {
    engine::World world;
    ASSERT_TRUE(load(R"({ "objects": [ { "name": "Keep", "surviveSceneLoad": true }, { "name": "Go" } ] })", world).ok);
    ASSERT_TRUE(load(R"({ "objects": [ { "name": "New" } ] })", world).ok);
    EXPECT_NE(world.find("Keep"), nullptr);
    EXPECT_EQ(world.find("Go"), nullptr);
    EXPECT_NE(world.find("New"), nullptr);
}

// The layer "nope" makes the second scene fail. Old has no survive flag and would be gone had the
// load cleared the world before finding the error.
TEST(SceneLoader, ABadSceneLeavesTheWorldAsItWas) {
    engine::World world;
    ASSERT_TRUE(load(R"({ "objects": [ { "name": "Old" } ] })", world).ok);
    EXPECT_FALSE(load(R"({ "objects": [ { "name": "New", "layer": "nope" } ] })", world).ok);
    EXPECT_NE(world.find("Old"), nullptr);
    EXPECT_EQ(world.find("New"), nullptr);
}

// Both objects have the path "Coin" and a machine called M, so anything looked up by path alone
// would mix them up. The different variables and states show which machine each object received.
TEST(SceneLoader, SiblingsOfOneNameEachGetTheirOwnMachines) {
    engine::World world;
    const scene::LoadResult r = load(R"({ "objects": [
      { "name": "Coin", "machines": [ { "name": "M", "variables": [ { "name": "a", "type": "int", "value": 1 } ],
          "states": [ { "name": "One" } ] } ] },
      { "name": "Coin", "machines": [ { "name": "M", "variables": [ { "name": "b", "type": "float", "value": 2 } ],
          "states": [ { "name": "Two", "actions": [ { "type": "AllFields", "fields": { "floatVar": { "var": "b" } } } ] } ] } ] }
    ] })",
                                     world);
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    ASSERT_EQ(r.diagnostics.size(), 1u) << "the warning about the shared path";
    std::vector<fsm::StateMachine*> machines;
    // Walks the objects instead of calling find, because one path cannot tell the two apart. The
    // checks below rely on the objects coming in file order.
    for (engine::SceneObject* o : world.objects())
        if (auto* h = fsm::firstHostComponent(*o)) machines.push_back(&h->machine());
    ASSERT_EQ(machines.size(), 2u);
    EXPECT_NE(machines[0]->variables().find("a"), nullptr);
    EXPECT_EQ(machines[0]->states().front()->name(), "One");
    EXPECT_FLOAT_EQ(*machines[1]->variables().find("b")->storage<float>(), 2.0f);
    ASSERT_EQ(machines[1]->states().size(), 1u);
    // The action refers to the variable 'b', which only the second machine has, so it must be
    // bound within its own machine.
    EXPECT_EQ(machines[1]->actionsOf(*machines[1]->states().front()).size(), 1u);
}

// Checks each way to write the field: the owner, a fixed object, and an object taken from a
// variable, which has a long and a short form with the same result.
TEST(SceneLoader, OwnerTargetForms) {
    struct Case {
        const char* json;
        std::int32_t option;
        const char* variable;  // named variable, or empty
        bool targetsB;         // inline object B
    };
    const Case cases[] = {
        {R"("owner")", fsm::OwnerTarget::UseOwner, "", false},
        {R"({ "object": "B" })", fsm::OwnerTarget::SpecifyObject, "", true},
        {R"({ "object": { "var": "o" } })", fsm::OwnerTarget::SpecifyObject, "o", false},
        {R"({ "var": "o" })", fsm::OwnerTarget::SpecifyObject, "o", false},
    };
    for (const Case& c : cases) {
        engine::World world;
        const std::string text =
            std::string(R"({ "objects": [ { "name": "B" }, { "name": "A", "machines": [ { "name": "M",
            "variables": [ { "name": "o", "type": "object", "value": "B" } ],
            "states": [ { "name": "S", "actions": [ { "type": "AllFields", "fields": { "ownerTarget": )") +
            c.json + R"( } } ] } ] } ] } ] })";
        const scene::LoadResult r = load(text, world);
        ASSERT_TRUE(r.ok) << c.json << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
        // The cast is unchecked and holds because the scene's only action is an AllFields.
        auto& a = static_cast<scene_test::AllFields&>(
            *fsm::firstHostComponent(*world.find("A"))->machine().actions().front());
        EXPECT_EQ(a.ownerTarget.option, c.option) << c.json;
        EXPECT_EQ(a.ownerTarget.gameObject.variableName(), c.variable) << c.json;
        // The condition groups as (targetsB or a named variable) ? B : null. The variable 'o' has
        // B as its value, so the forms that use it also lead to B; with "owner" the object stays
        // empty.
        EXPECT_EQ(a.ownerTarget.gameObject.value().get(), c.targetsB || *c.variable ? world.find("B") : nullptr)
            << c.json;
    }
    engine::World world;
    // "owner" is the one string in the accepted forms; another string must be refused with a
    // message that lists them all.
    const scene::LoadResult bad =
        load(R"({ "objects": [ { "name": "A", "machines": [ { "name": "M", "states": [ { "name": "S",
        "actions": [ { "type": "AllFields", "fields": { "ownerTarget": "self" } } ] } ] } ] } ] })",
             world);
    ASSERT_EQ(bad.errorCount(), 1u);
    EXPECT_EQ(bad.diagnostics[0].message,
              "field 'ownerTarget' of AllFields in state 'S' of machine 'A/M' is OwnerTarget: expected \"owner\", "
              "{ \"object\": path, null or { \"var\": name } } or { \"var\": name }, got a string");
}

// The field is a plain number with no link to a machine's variables, so { "var": ... } is treated
// as any object of the wrong type.
TEST(SceneLoader, APlainFieldTakesNoVariable) {
    engine::World world;
    const scene::LoadResult r = load(
        R"({ "objects": [ { "name": "A", "components": [ { "type": "TestComponent", "fields": { "speed": { "var": "x" } } } ] } ] })",
        world);
    ASSERT_EQ(r.errorCount(), 1u);
    EXPECT_EQ(r.diagnostics[0].message, "field 'speed' of TestComponent on 'A': expected a number, got an object");
}

// Where a machine's values and actions sit: the lowest and highest byte of each.
std::pair<std::uintptr_t, std::uintptr_t> extentOf(fsm::StateMachine& m) {
    // The extremes are swapped at the start so that the first value taken replaces both. A machine
    // without values or actions would return them as they are, with the low end above the high
    // one.
    std::uintptr_t lo = UINTPTR_MAX, hi = 0;
    auto take = [&](const void* p, std::size_t n) {
        lo = std::min(lo, reinterpret_cast<std::uintptr_t>(p));
        hi = std::max(hi, reinterpret_cast<std::uintptr_t>(p) + n);
    };
    // Asks each variable for its storage under the type it currently holds, which gives the
    // address of the value itself and not of the Variable that describes it.
    for (fsm::Variable* v : m.variables().all())
        std::visit([&](const auto& x) { take(v->storage<std::decay_t<decltype(x)>>(), sizeof(x)); }, v->value());
    // The size is right only while every action in the measured machine is an AllFields, as in the
    // scene below.
    for (const auto& st : m.states())
        for (const fsm::StateAction* a : m.actionsOf(*st)) take(a, sizeof(scene_test::AllFields));
    return {lo, hi};
}

// A loaded machine, and a copy of it, take one block for their values and actions, of the size
// they need: the frame walks them together, and no block is half empty.
TEST(SceneLoader, AMachineAndItsCopyKeepTheirValuesAndActionsInOneBlock) {
    // Small and large kinds alternate, such as a bool before a vector3, so the size must allow for
    // the padding between them. The actions are spread over two states to show that they still
    // share the block.
    const std::string text = R"({ "objects": [ { "name": "A", "machines": [ { "name": "M",
        "variables": [ { "name": "b", "type": "bool" }, { "name": "v", "type": "vector3" },
                       { "name": "f", "type": "float" }, { "name": "s", "type": "string" },
                       { "name": "list", "type": "array", "elementType": "int", "value": [1, 2] },
                       { "name": "i", "type": "int" } ],
        "states": [ { "name": "S", "actions": [ { "type": "AllFields" }, { "type": "AllFields" } ] },
                    { "name": "T", "actions": [ { "type": "AllFields" } ] } ] } ] } ] })";
    engine::World world;
    fsm::useRegistry(world, &scene_test::testRegistry());  // copies are made through it
    ASSERT_TRUE(load(text, world).ok);
    engine::SceneObject* a = world.find("A");
    ASSERT_NE(a, nullptr);
    engine::SceneObject* copy = world.instantiate(a);
    ASSERT_NE(copy, nullptr);
    // Must list the same kinds in the same order as the scene's variables, because the expected
    // size is computed from it.
    const std::vector<fsm::VarKind> kinds = {fsm::VarKind::Bool,   fsm::VarKind::Vector3, fsm::VarKind::Float,
                                             fsm::VarKind::String, fsm::VarKind::Array,   fsm::VarKind::Int};
    // The values, then the actions at a pointer's alignment.
    const std::size_t values =
        (fsm::VariableSet::valueBytes(kinds) + alignof(void*) - 1) / alignof(void*) * alignof(void*);
    // The value bytes are first rounded up to a pointer's alignment: with an alignment of 8, 61
    // bytes would become 64. The three actions are two in state S and one in T.
    const std::size_t needed = values + 3 * sizeof(scene_test::AllFields);
    // The copy is built by a different route than the loaded machine, so the layout is measured on
    // both.
    for (engine::SceneObject* o : {a, copy}) {
        SCOPED_TRACE(o == a ? "loaded" : "copied");
        fsm::StatecraftFSM* host = fsm::firstHostComponent(*o);
        ASSERT_NE(host, nullptr);
        fsm::StateMachine& m = host->machine();
        ASSERT_EQ(m.variables().all().size(), kinds.size());
        const auto [lo, hi] = extentOf(m);
        // A gap or another allocation between the values and the actions would widen the span
        // beyond the computed size.
        EXPECT_LE(hi - lo, needed) << "values and actions side by side";
        // The copy must bring along the array's elements, not just an empty list of the same type.
        EXPECT_EQ(m.variables().find("list")->elements().size(), 2u);
    }
}

}  // namespace
