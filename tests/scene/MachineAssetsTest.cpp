// Machine definitions under "assets" and the objects' machine entries that use them: each
// definition is checked once, each use for what it adds (its owner's paths, its variables' values),
// and every use builds a machine of its own whose "owner" paths name its own object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fsm/Copy.h"
#include "fsm/Ids.h"
#include "fsm/Runtime.h"
#include "fsm/StatecraftFSM.h"
#include "fsm/StockActions.h"
#include "scene/SceneLoader.h"
#include "tests/scene/TestTypes.h"

namespace {

using scene_test::AllFields;

// A definition "G": a float variable, an object variable and one state whose action names the
// owner's child "Arm" and the variable, with `objects` using it.
std::string sceneWith(const std::string& definitionState, const std::string& objects) {
    return R"({
  "assets": [
    { "name": "G", "type": "Machine",
      "variables": [ { "name": "speed", "type": "float", "value": 1 },
                     { "name": "seen", "type": "object", "value": null } ],
      "states": [ )" +
           definitionState + R"( ] }
  ],
  "objects": [
)" + objects +
           R"(
  ]
})";
}

const char* kState =
    R"({ "name": "S", "actions": [ { "type": "AllFields", "fields": { "object": "owner/Arm", "floatVar": { "var": "speed" } } } ] })";

struct UseError {
    const char* name;
    const char* state;    // the definition's state
    const char* objects;  // the "objects" entries
    int errors;           // how many errors the file has
    const char* first;    // the first, as --check prints it
};

// clang-format off
const UseError kUseErrors[] = {
    // The definition's own fault, reported once at the definition however many objects use it.
    {"DefinitionFaultOnceForTwoUses",
     R"({ "name": "S", "actions": [ { "type": "AllFields", "fields": { "floatVar": { "var": "sped" } } } ] })",
     R"(    { "name": "A", "machines": [ { "use": "G" } ] },
    { "name": "B", "machines": [ { "use": "G" } ] })",
     1, "s.json:6:103: error: field 'floatVar' of AllFields in state 'S' of machine 'G' names the variable 'sped', but machine 'G' has no such variable; did you mean 'speed'? (at /assets/0/states/0/actions/0/fields/floatVar/var)"},
    // Checked even when nothing uses it.
    {"DefinitionFaultWithoutUses",
     R"({ "name": "S", "actions": [ { "type": "AllFields", "fields": { "floatVar": { "var": "sped" } } } ] })",
     R"(    { "name": "A" })",
     1, "s.json:6:103: error: field 'floatVar' of AllFields in state 'S' of machine 'G' names the variable 'sped', but machine 'G' has no such variable; did you mean 'speed'? (at /assets/0/states/0/actions/0/fields/floatVar/var)"},
    // A path below the owner that one owner lacks: at that use, naming the definition's path.
    {"OwnerLacksTheChild",
     kState,
     R"(    { "name": "A", "children": [ { "name": "Arm" } ], "machines": [ { "use": "G" } ] },
    { "name": "B", "machines": [ { "use": "G" } ] })",
     1, "s.json:10:34: error: field 'object' of AllFields in state 'S' of machine 'B/G' ('owner/Arm' in machine definition 'G'): no object at path 'B/Arm'; expected an absolute path such as \"Parent/Child\" (at /objects/1/machines/0)"},
    {"UseOfNoDefinition",
     kState,
     R"(    { "name": "A", "children": [ { "name": "Arm" } ], "machines": [ { "use": "H" } ] })",
     1, "s.json:9:78: error: machine 'A/H' uses 'H', but no \"Machine\" asset has that name; did you mean 'G'? (at /objects/0/machines/0/use)"},
    {"UseSetsAnUndeclaredVariable",
     kState,
     R"(    { "name": "A", "children": [ { "name": "Arm" } ], "machines": [ { "use": "G", "variables": { "sped": 2 } } ] })",
     1, "s.json:9:98: error: machine 'A/G' sets the variable 'sped', but its definition 'G' declares no such variable; did you mean 'speed'? (at /objects/0/machines/0/variables/sped)"},
    {"UseSetsAValueOfTheWrongKind",
     kState,
     R"(    { "name": "A", "children": [ { "name": "Arm" } ], "machines": [ { "use": "G", "variables": { "speed": "fast" } } ] })",
     1, "s.json:9:107: error: value of float variable 'speed': expected a number, got a string (at /objects/0/machines/0/variables/speed)"},
    {"UseWithStatesOfItsOwn",
     kState,
     R"(    { "name": "A", "children": [ { "name": "Arm" } ], "machines": [ { "use": "G", "states": [] } ] })",
     1, "s.json:9:83: error: unknown member 'states' of a machine that uses a definition (expected one of: use, name, enabled, variables) (at /objects/0/machines/0/states)"},
};
// clang-format on

class MachineUseErrors : public ::testing::TestWithParam<UseError> {};

TEST_P(MachineUseErrors, PointAtTheDefinitionOrTheUse) {
    const UseError& c = GetParam();
    const std::string text = sceneWith(c.state, c.objects);
    engine::World world;
    const scene::LoadResult r = scene::loadSceneText(text, "s.json", scene_test::testRegistry(), world);
    EXPECT_FALSE(r.ok);
    std::vector<scene::Diagnostic> errors;
    for (const scene::Diagnostic& d : r.diagnostics)
        if (d.severity == scene::Diagnostic::Severity::Error) errors.push_back(d);
    ASSERT_EQ(errors.size(), static_cast<std::size_t>(c.errors)) << (errors.empty() ? "" : errors.back().format());
    EXPECT_EQ(errors[0].format(), c.first) << text;
    EXPECT_TRUE(world.objects().empty()) << "nothing is built from a scene with errors";
}

INSTANTIATE_TEST_SUITE_P(Scenes, MachineUseErrors, ::testing::ValuesIn(kUseErrors),
                         [](const ::testing::TestParamInfo<UseError>& i) { return std::string(i.param.name); });

// Each use builds its own machine: "owner/Arm" is the using object's Arm, the values a use gives
// are its machine's alone, and the others start from the definition's.
TEST(MachineAssets, EachUseBuildsAMachineOfItsOwnOwner) {
    const std::string text =
        sceneWith(kState, R"(    { "name": "A", "children": [ { "name": "Arm" } ], "machines": [ { "use": "G" } ] },
    { "name": "B", "children": [ { "name": "Arm" } ],
      "machines": [ { "use": "G", "name": "Other", "variables": { "speed": 5, "seen": "A" } } ] })");
    engine::World world;
    const scene::LoadResult r = scene::loadSceneText(text, "s.json", scene_test::testRegistry(), world);
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    EXPECT_TRUE(r.diagnostics.empty()) << r.diagnostics[0].format();
    engine::SceneObject* a = world.find("A");
    engine::SceneObject* b = world.find("B");
    ASSERT_TRUE(a && b);
    struct Expect {
        engine::SceneObject* owner;
        const char* name;
        float speed;
        engine::SceneObject* seen;
    };
    for (const Expect& e : {Expect{a, "G", 1.0f, nullptr}, Expect{b, "Other", 5.0f, a}}) {
        fsm::StatecraftFSM* host = fsm::firstHostComponent(*e.owner);
        ASSERT_NE(host, nullptr);
        const fsm::StateMachine& m = host->machine();
        EXPECT_EQ(m.name(), e.name);
        EXPECT_FLOAT_EQ(*m.variables().find("speed")->storage<float>(), e.speed);
        EXPECT_EQ(m.variables().find("seen")->value(), fsm::Value(fsm::ObjectRef(e.seen)));
        ASSERT_EQ(m.states().size(), 1u);
        const auto& action = static_cast<const AllFields&>(*m.actionsOf(*m.states()[0])[0]);
        EXPECT_EQ(action.object.get(), e.owner->find("Arm")) << e.name;
    }
}

// A definition without owner paths is built once and copied for each use: every copy has the
// definition's states, actions with their fields and transitions, and the values its use gives,
// apart from the others'.
TEST(MachineAssets, UsesOfADefinitionWithoutOwnerPathsAreCopiesWithTheirOwnValues) {
    const std::string text = sceneWith(
        R"({ "name": "S", "actions": [ { "type": "AllFields", "fields": { "f": 2.5, "object": "Q", "floatVar": { "var": "speed" } } } ],
             "transitions": { "FINISHED": "T" } }, { "name": "T" })",
        R"(    { "name": "Q" },
    { "name": "A", "machines": [ { "use": "G", "variables": { "speed": 7 } } ] },
    { "name": "B", "machines": [ { "use": "G" } ] })");
    engine::World world;
    const scene::LoadResult r = scene::loadSceneText(text, "s.json", scene_test::testRegistry(), world);
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    for (const auto& [path, speed] : {std::pair{"A", 7.0f}, std::pair{"B", 1.0f}}) {
        const fsm::StateMachine& m = fsm::firstHostComponent(*world.find(path))->machine();
        EXPECT_FLOAT_EQ(*m.variables().find("speed")->storage<float>(), speed) << path;
        ASSERT_EQ(m.states().size(), 2u);
        ASSERT_EQ(m.states()[0]->transitions().size(), 1u);
        EXPECT_EQ(m.states()[0]->transitions()[0].target, m.states()[1].get()) << "a transition within its own machine";
        const auto& action = static_cast<const AllFields&>(*m.actionsOf(*m.states()[0])[0]);
        EXPECT_FLOAT_EQ(action.f, 2.5f);
        EXPECT_EQ(action.object.get(), world.find("Q"));
        EXPECT_EQ(action.floatVar.variableName(), "speed");
    }
    std::size_t machines = 0;
    for (const fsm::StateMachine* m : fsm::runtime(world).machines()) machines += m != nullptr;
    EXPECT_EQ(machines, 2u) << "the machine the uses were copied from is gone";
}

// Ids name the definition, so every machine built from one (each use, a copy of a stored template)
// lists the same ids; a machine written inline is its own definition, under its label; a
// sub-machine's ids go under its host's.
TEST(MachineAssets, MachinesOfOneDefinitionShareTheirIds) {
    const std::string text = R"({
  "assets": [
    { "name": "G", "type": "Machine", "events": [ "go" ], "globalTransitions": { "go": "A" },
      "states": [ { "name": "A", "actions": [ { "type": "AllFields" }, { "type": "AllFields" } ],
                    "transitions": { "FINISHED": "B" } },
                  { "name": "B" } ],
      "subMachines": [ { "name": "Sub", "states": [ { "name": "S", "actions": [ { "type": "AllFields" } ] } ] } ] },
    { "name": "T", "type": "Template", "machines": [ { "use": "G" }, { "name": "Own", "states": [ { "name": "X" } ] } ] }
  ],
  "objects": [ { "name": "P", "machines": [ { "use": "G", "name": "Renamed" } ] },
               { "name": "Q", "machines": [ { "use": "G" } ] } ]
})";
    engine::World world;
    fsm::useRegistry(world, &scene_test::testRegistry());
    const scene::LoadResult r = scene::loadSceneText(text, "s.json", scene_test::testRegistry(), world);
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    const std::string expected =
        "G/A  start state\n"
        "G/A/0  AllFields\n"
        "G/A/1  AllFields\n"
        "G/A@FINISHED  transition to G/B\n"
        "G/B  state\n"
        "G@go  transition to G/A\n"
        "G/Sub/S  start state\n"
        "G/Sub/S/0  AllFields\n";
    ASSERT_EQ(world.storedObjects().size(), 1u);
    engine::SceneObject* copy = world.instantiate(world.storedObjects()[0]);
    ASSERT_NE(copy, nullptr);
    std::vector<const fsm::StateMachine*> machines;
    for (engine::SceneObject* o : {world.find("P"), world.find("Q"), copy})
        for (const auto& c : o->components())
            if (const auto* h = dynamic_cast<const fsm::StatecraftFSM*>(c.get())) machines.push_back(&h->machine());
    ASSERT_EQ(machines.size(), 4u);
    for (std::size_t i : {0u, 1u, 2u}) {
        EXPECT_EQ(machines[i]->definitionId(), "G");
        EXPECT_EQ(fsm::listIds(*machines[i]), expected) << machines[i]->name();
    }
    EXPECT_EQ(machines[0]->name(), "Renamed");
    EXPECT_EQ(fsm::listIds(*machines[3]), "T/Own/X  start state\n");
    const fsm::State& a = *machines[2]->states()[0];
    EXPECT_EQ(fsm::actionId(a, 1), "G/A/1");
}

}  // namespace
