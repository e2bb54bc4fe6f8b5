// A scene that sets a field of every kind, loaded and read back from the built objects.
#include <gtest/gtest.h>

#include "fsm/Runtime.h"
#include "fsm/StatecraftFSM.h"
#include "scene/SceneLoader.h"
#include "scene/load/AssetTypes.h"
#include "tests/scene/TestTypes.h"

using scene_test::AllFields;
using scene_test::TestComponent;

namespace {

// Several references point forward: "Player" names "Target" and its own child "Player/Arm" before
// either appears, so the loader can only resolve them once all objects exist. The text also starts
// with a // line, which the loader has to accept. The tests below repeat these values, so change
// both together.
const char* kGood = R"({
  // every field kind, once
  "name": "roundtrip",
  "settings": { "fixedDeltaTime": 0.01, "timeScale": 0.5, "seed": 7, "layers": { "8": "Enemies" } },
  "assets": [ { "name": "Coin", "type": "Sprite" }, { "name": "Blob", "type": "Asset" } ],
  "objects": [
    { "name": "Player", "tag": "Player", "layer": "Enemies", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "scale": [2, 2, 2],
      "components": [ { "type": "TestComponent", "fields": { "speed": 2.5, "count": 3, "flag": true, "label": "hi",
                         "target": "Player/Arm", "other": "Target", "icon": "Coin" } } ],
      "machines": [ {
        "name": "Brain",
        "variables": [
          { "name": "f", "type": "float", "value": 1.5 },
          { "name": "n", "type": "int", "value": -4 },
          { "name": "ok", "type": "bool", "value": true },
          { "name": "text", "type": "string", "value": "hello" },
          { "name": "v2", "type": "vector2", "value": [1, 2] },
          { "name": "v3", "type": "vector3", "value": [1, 2, 3] },
          { "name": "c", "type": "color", "value": [0.1, 0.2, 0.3, 0.4] },
          { "name": "r", "type": "rect", "value": [1, 2, 3, 4] },
          { "name": "q", "type": "quaternion", "value": [0, 0, 0, 1] },
          { "name": "o", "type": "object", "value": "Target" },
          { "name": "a", "type": "asset", "value": "Coin" },
          { "name": "host", "type": "asset", "value": { "object": "Target", "machine": "Mind" } },
          { "name": "e", "type": "enum", "enum": "TestPlane", "value": "XY" },
          { "name": "list", "type": "array", "elementType": "float", "value": [1, 2, 3] },
          { "name": "move", "type": "vector3" }
        ],
        "events": [ "go", { "name": "Hit", "global": true } ],
        "startState": "Idle",
        "keepDelayedEvents": true,
        "globalTransitions": { "Hit": "Run" },
        "states": [
          { "name": "Idle",
            "actions": [ { "type": "AllFields", "enabled": false, "fields": {
              "b": true, "i": 7, "f": 0.25, "s": "str", "plane": "YZ", "v2": [1, 2], "v3": [1, 2, 3],
              "color": [1, 0, 0, 1],
              "floatVar": { "var": "f" }, "intVar": 5, "boolVar": { "var": "ok" }, "stringVar": "go",
              "vector2Var": [3, 4], "vector3Var": { "var": "v3" }, "colorVar": [0, 1, 0, 1], "rectVar": [5, 6, 7, 8],
              "quaternionVar": [0, 1, 0, 0], "objectVar": "Player/Arm", "assetVar": { "object": "Target", "component": "TestComponent" },
              "enumVar": "XY", "arrayVar": { "var": "list" }, "anyVar": { "var": "n" }, "eventRef": "Hit",
              "ownerTarget": { "object": "Target" },
              "eventTarget": { "target": "SceneObjectMachines", "excludeSelf": true, "gameObject": "owner",
                               "fsmName": "Mind", "sendToChildren": { "var": "ok" }, "fsmComponent": { "var": "host" } },
              "floatList": [1, { "var": "f" }], "intList": [1, 2, 3], "boolList": [true], "stringList": ["a", "b"],
              "vector3List": [[1, 1, 1]], "objectList": ["Target", null], "assetList": ["Coin", "Blob"],
              "eventList": ["go", ""], "object": "Target", "component": "Target", "sprite": "Coin",
              "storeVector": { "var": "move" } } } ],
            "transitions": { "go": "Run" } },
          { "name": "Run", "transitions": { "FINISHED": "Idle" } }
        ],
        "subMachines": [ { "name": "Inner", "variables": [ { "name": "x", "type": "float", "value": 9 } ],
                           "states": [ { "name": "Only" } ] } ]
      } ],
      "children": [ { "name": "Arm", "position": [0, 1, 0], "active": false } ]
    },
    { "name": "Target", "surviveSceneLoad": false,
      "components": [ { "type": "TestComponent", "enabled": false } ],
      "machines": [ { "name": "Mind", "states": [ { "name": "Wait" } ] } ] }
  ]
})";

// Loads the scene anew for every test, so a test may change variables or reload without affecting
// the others.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        result = scene::loadSceneText(kGood, "good.json", scene_test::testRegistry(), world);
        // Every diagnostic fails the test, warnings included: the scene is meant to load without
        // any remark.
        for (const auto& d : result.diagnostics) ADD_FAILURE() << d.format();
        ASSERT_TRUE(result.ok);
        player = world.find("Player");
        target = world.find("Target");
        // A failed ASSERT in SetUp() makes GoogleTest skip the test body, so the tests use these
        // pointers without checking them again.
        ASSERT_NE(player, nullptr);
        ASSERT_NE(target, nullptr);
        // A machine is reached through the StatecraftFSM component that hosts it on the object.
        brain = &player->getComponent<fsm::StatecraftFSM>()->machine();
        // "Idle" has one action, so it is at index 0. The cast gives null if the loader built
        // another type under that name.
        action = dynamic_cast<AllFields*>(brain->actionsOf(*brain->findState("Idle"))[0]);
        ASSERT_NE(action, nullptr);
    }
    engine::World world;
    scene::LoadResult result;
    // This pointer and the three below look into objects that the load built. They are good only
    // until the world loads another scene.
    engine::SceneObject* player = nullptr;
    engine::SceneObject* target = nullptr;
    fsm::StateMachine* brain = nullptr;
    AllFields* action = nullptr;
};

TEST_F(RoundTrip, SettingsAndObjects) {
    EXPECT_EQ(result.name, "roundtrip");
    EXPECT_FLOAT_EQ(result.settings.fixedDeltaTime, 0.01f);
    EXPECT_FLOAT_EQ(result.settings.timeScale, 0.5f);
    EXPECT_EQ(result.settings.seed, 7u);
    // The setting is checked twice on purpose: above as parsed into the result, and here as
    // applied to the world's clock.
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.01f);
    EXPECT_EQ(player->tag(), "Player");
    // The object gives its layer by name, and "settings.layers" maps number 8 to "Enemies", so the
    // name must come back as 8.
    EXPECT_EQ(player->layer(), 8);
    EXPECT_EQ(player->transform().localPosition(), engine::Vec3(1, 2, 3));
    // The angle is compared with a tolerance, as turning Euler angles into a rotation and back
    // rounds. Position and scale are stored as given and compare exactly.
    EXPECT_NEAR(player->transform().localEulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(player->transform().localScale(), engine::Vec3(2, 2, 2));
    // The path goes through the parent, and the lookup must find the child although it is
    // inactive.
    engine::SceneObject* arm = world.find("Player/Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->parent(), player);
    EXPECT_FALSE(arm->activeSelf());
    // Being inactive is the child's own flag and must not spread to the parent.
    EXPECT_TRUE(player->activeSelf());
}

TEST_F(RoundTrip, ComponentFields) {
    auto* c = player->getComponent<TestComponent>();
    // Target's component is disabled in the scene, and it must still be found here and by the
    // reference checked below.
    auto* t = target->getComponent<TestComponent>();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(c->speed, 2.5f);
    EXPECT_EQ(c->count, 3);
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->label, "hi");
    EXPECT_EQ(c->target.get(), world.find("Player/Arm"));
    // The scene gives only the object's name, "Target", but the field holds a component, so the
    // loader must pick the one of the right type on that object.
    EXPECT_EQ(c->other.get(), t);
    ASSERT_NE(c->icon.get(), nullptr);
    EXPECT_EQ(c->icon->name(), "Coin");
    EXPECT_TRUE(c->enabled());
    EXPECT_FALSE(t->enabled());
}

TEST_F(RoundTrip, MachineStructure) {
    EXPECT_EQ(brain->name(), "Brain");
    EXPECT_EQ(brain->startState()->name(), "Idle");
    EXPECT_TRUE(brain->keepDelayedEvents);
    // "go" is declared as a plain string and "Hit" as an object with "global", so both forms are
    // covered, in the order declared. "FINISHED" is used in a transition without being declared
    // and must not add a third entry.
    ASSERT_EQ(brain->declaredEvents().size(), 2u);
    EXPECT_EQ(brain->declaredEvents()[0]->name(), "go");
    EXPECT_FALSE(brain->declaredEvents()[0]->isGlobal());
    EXPECT_TRUE(brain->declaredEvents()[1]->isGlobal());
    ASSERT_EQ(brain->states().size(), 2u);
    const fsm::State* idle = brain->findState("Idle");
    const fsm::State* run = brain->findState("Run");
    // Transitions are looked up by event, not by name, so the event comes from the world's table
    // first.
    EXPECT_EQ(idle->transitionOn(fsm::events(world).find("go")), run);
    // "FINISHED" in the scene must lead to the built-in event, not to a new one of the same name.
    EXPECT_EQ(run->transitionOn(fsm::events(world).finished()), idle);
    ASSERT_EQ(brain->globalTransitions().size(), 1u);
    EXPECT_EQ(brain->globalTransitions()[0].target, run);
    ASSERT_EQ(brain->subMachines().size(), 1u);
    fsm::StateMachine* inner = brain->findSubMachine("Inner");
    ASSERT_NE(inner, nullptr);
    // A sub-machine has variables of its own: "x" is found in "Inner", where the scene declares
    // it.
    EXPECT_FLOAT_EQ(*inner->variables().find("x")->storage<float>(), 9.0f);
    EXPECT_FALSE(action->enabled);
    // machines were initialised when the load ended: every holder bound
    EXPECT_TRUE(brain->bindErrors().empty());
    auto hosts = fsm::hostComponents(*target);
    // Asserted before hosts[0] is read. The one machine in the scene gives one host component.
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0]->machine().name(), "Mind");
}

TEST_F(RoundTrip, VariableValues) {
    auto& v = brain->variables();
    EXPECT_FLOAT_EQ(*v.find("f")->storage<float>(), 1.5f);
    EXPECT_EQ(*v.find("n")->storage<std::int32_t>(), -4);
    EXPECT_TRUE(*v.find("ok")->storage<bool>());
    EXPECT_EQ(*v.find("text")->storage<std::string>(), "hello");
    EXPECT_EQ(*v.find("v2")->storage<engine::Vec2>(), engine::Vec2(1, 2));
    EXPECT_EQ(*v.find("v3")->storage<engine::Vec3>(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(*v.find("c")->storage<engine::Color>(), (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(*v.find("r")->storage<engine::Rect>(), (engine::Rect{1, 2, 3, 4}));
    // The scene writes a quaternion as x, y, z, w, so [0, 0, 0, 1] is the identity.
    EXPECT_EQ(*v.find("q")->storage<engine::Quat>(), engine::identityQuat());
    EXPECT_EQ(v.find("o")->storage<fsm::ObjectRef>()->get(), target);
    EXPECT_EQ(v.find("a")->storage<fsm::AssetRef>()->get(), scene::sceneAssets(world).find("Coin"));
    // An asset variable can also refer to a machine. Given as an object and a machine name, it
    // holds the component that hosts "Mind".
    EXPECT_EQ(v.find("host")->storage<fsm::AssetRef>()->get(), fsm::firstHostComponent(*target));
    EXPECT_EQ(v.find("e")->kind(), fsm::VarKind::Enum);
    // Enum values are written by name and stored as their number; "XY" has the value 1 in
    // TestPlane.
    EXPECT_EQ(*v.find("e")->storage<std::int32_t>(), 1);
    EXPECT_EQ(v.find("e")->enumType(), &scene_test::kPlaneInfo);
    const fsm::Variable* list = v.find("list");
    EXPECT_EQ(list->elementKind, fsm::VarKind::Float);
    ASSERT_EQ(list->elements().size(), 3u);
    // The scene writes 3 without a decimal point, but the element must be a float because of
    // "elementType". std::get throws if it holds anything else.
    EXPECT_EQ(std::get<float>(list->elements()[2]), 3.0f);
}

TEST_F(RoundTrip, PlainActionFields) {
    EXPECT_TRUE(action->b);
    EXPECT_EQ(action->i, 7);
    EXPECT_FLOAT_EQ(action->f, 0.25f);
    EXPECT_EQ(action->s, "str");
    // A plain enum field is read by name into the C++ enum itself, unlike an enum variable, which
    // holds an int.
    EXPECT_EQ(action->plane, scene_test::Plane::YZ);
    EXPECT_EQ(action->v2, engine::Vec2(1, 2));
    EXPECT_EQ(action->v3, engine::Vec3(1, 2, 3));
    EXPECT_EQ(action->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(action->object.get(), target);
    // As with the component's own field, the object's name is enough: the loader finds the
    // TestComponent on it.
    EXPECT_EQ(action->component.get(), target->getComponent<TestComponent>());
    ASSERT_NE(action->sprite.get(), nullptr);
    EXPECT_EQ(action->sprite->name(), "Coin");
}

// A holder carries either a value written in the scene or the name of a variable. The action mixes
// both forms across the kinds, so this test covers reading a value, binding to a variable and, at
// the end, writing through one.
TEST_F(RoundTrip, Holders) {
    auto& v = brain->variables();
    EXPECT_TRUE(action->floatVar.usesVariable());
    EXPECT_EQ(action->floatVar.variableName(), "f");
    EXPECT_FLOAT_EQ(action->floatVar.value(), 1.5f);  // bound at initialise
    // A bare value in the scene makes the holder inline, while { "var": ... } makes it use a
    // variable.
    EXPECT_EQ(action->intVar.mode(), fsm::HolderMode::Inline);
    EXPECT_EQ(action->intVar.value(), 5);
    EXPECT_TRUE(action->boolVar.value());
    EXPECT_EQ(action->stringVar.value(), "go");
    EXPECT_EQ(action->vector2Var.value(), engine::Vec2(3, 4));
    EXPECT_EQ(action->vector3Var.value(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(action->colorVar.value(), (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(action->rectVar.value(), (engine::Rect{5, 6, 7, 8}));
    // The scene's order is x, y, z, w but the constructor takes w first. So [0, 1, 0, 0] has y = 1
    // and is written here as Quat(0, 0, 1, 0).
    EXPECT_EQ(action->quaternionVar.value(), engine::Quat(0, 0, 1, 0));
    EXPECT_EQ(action->objectVar.value().get(), world.find("Player/Arm"));
    // The object form with "component" selects a component by type name, where "machine" selects
    // the host of a machine.
    EXPECT_EQ(action->assetVar.value().get(), target->getComponent<TestComponent>());
    EXPECT_EQ(action->enumVar.value(), 1);
    EXPECT_EQ(action->enumVar.enumType, &scene_test::kPlaneInfo);
    EXPECT_EQ(action->arrayVar.length(), 3);
    // This holder takes its kind from the variable it is bound to, here the int "n". The optional
    // is asserted before it is read.
    ASSERT_TRUE(action->anyVar.kind().has_value());
    EXPECT_EQ(*action->anyVar.kind(), fsm::VarKind::Int);
    EXPECT_EQ(action->eventRef.name(), "Hit");
    // Giving an object switches the option away from the owner. The string "owner" in the event
    // target below does the opposite and must give UseOwner.
    EXPECT_EQ(action->ownerTarget.option, fsm::OwnerTarget::SpecifyObject);
    EXPECT_EQ(action->ownerTarget.gameObject.value().get(), target);
    const fsm::EventTargetSpec& t = action->eventTarget;
    EXPECT_EQ(t.target, fsm::EventTargetKind::SceneObjectMachines);
    EXPECT_TRUE(t.excludeSelf.value());
    EXPECT_EQ(t.gameObject.option, fsm::OwnerTarget::UseOwner);
    EXPECT_EQ(t.fsmName.value(), "Mind");
    EXPECT_EQ(t.sendToChildren.variableName(), "ok");
    // The value passes through two steps: the holder uses the variable "host", which in turn
    // refers to Target's machine.
    EXPECT_EQ(t.fsmComponent.value().get(), fsm::firstHostComponent(*target));
    ASSERT_EQ(action->floatList.size(), 2u);
    EXPECT_FLOAT_EQ(action->floatList[0].value(), 1.0f);
    // Inline values and variables can be mixed within one list, as each element is a holder of its
    // own.
    EXPECT_EQ(action->floatList[1].variableName(), "f");
    EXPECT_EQ(action->intList.size(), 3u);
    EXPECT_EQ(action->intList[2].value(), 3);
    ASSERT_EQ(action->boolList.size(), 1u);
    EXPECT_TRUE(action->boolList[0].value());
    ASSERT_EQ(action->stringList.size(), 2u);
    EXPECT_EQ(action->stringList[1].value(), "b");
    ASSERT_EQ(action->vector3List.size(), 1u);
    EXPECT_EQ(action->vector3List[0].value(), engine::Vec3(1, 1, 1));
    ASSERT_EQ(action->objectList.size(), 2u);
    EXPECT_EQ(action->objectList[0].value().get(), target);
    // A null in the list is a real element without an object. It keeps its place, so the list
    // still has two entries, and it counts as inline.
    EXPECT_EQ(action->objectList[1].value().get(), nullptr);
    EXPECT_EQ(action->objectList[1].mode(), fsm::HolderMode::Inline);
    ASSERT_EQ(action->assetList.size(), 2u);
    EXPECT_EQ(action->assetList[1].value().get(), scene::sceneAssets(world).find("Blob"));
    ASSERT_EQ(action->eventList.size(), 2u);
    EXPECT_EQ(action->eventList[0].name(), "go");
    // An empty event name is accepted and gives a reference to no event, again without shortening
    // the list.
    EXPECT_TRUE(action->eventList[1].empty());
    EXPECT_EQ(action->storeVector.variableName(), "move");
    // "move" has no value in the scene. Writing through the holder and reading the machine's
    // variable shows that the two share storage and the holder has no copy.
    action->storeVector.setValue(engine::Vec3(4, 5, 6));
    EXPECT_EQ(*v.find("move")->storage<engine::Vec3>(), engine::Vec3(4, 5, 6));
}

TEST_F(RoundTrip, LoadingAgainReplacesTheSceneAndItsAssets) {
    // A Ref notices when its asset is destroyed, which a raw pointer could not, so the check after
    // the second load is well defined.
    engine::Ref<engine::Asset> coin(scene::sceneAssets(world).find("Coin"));
    ASSERT_TRUE(coin);
    // Loading into the same world replaces the scene, so from here on the fixture's own pointers
    // must not be used.
    scene::LoadResult again = scene::loadSceneText(kGood, "good.json", scene_test::testRegistry(), world);
    ASSERT_TRUE(again.ok);
    EXPECT_FALSE(coin);  // the first load's asset is gone
    int players = 0;
    // The comparison adds 1 for each object of that name. Had the second load added to the first,
    // the count would be 2.
    for (engine::SceneObject* o : world.objects()) players += o->name() == "Player";
    EXPECT_EQ(players, 1);
}

}  // namespace
