// The stock actions as scenes write them: argument lists of holders, object targets, messages.
#include <gtest/gtest.h>

#include "fsm/EngineTypes.h"
#include "fsm/StockActions.h"
#include "scene/SceneLoader.h"

namespace {
// Records the calls that scene actions make on it, so that the test can read them back. One sits
// on Turret and one on its child Barrel, which lets the test tell an action aimed at the owner
// from one that also reaches children.
class Launcher : public engine::Component {
public:
    static constexpr const char* kTypeName = "Launcher";
    const char* typeName() const override { return kTypeName; }
    int launches = 0, pings = 0;
    float power = 0;
    fsm::ObjectRef at;
    // The scene passes the number in floatArgs and the object in objectArgs, two separate lists
    // that have to be matched to these two parameters.
    void Launch(float p, fsm::ObjectRef target) {
        ++launches;
        power = p;
        at = target;
    }
    void Ping() { ++pings; }
    // The strings given here are the ones the scene uses as methodName, so renaming one means
    // changing the scene text too.
    static void operations(fsm::Operations<Launcher>& ops) {
        ops.add("Launch", &Launcher::Launch).add("Ping", &Launcher::Ping);
    }
};

// In Aim, Launch is called on the owner with the variable power (7.5) and the object Target, while
// Wait runs for 0.1 seconds. Its "ready" event then leads to Ping, which sends the message to
// Turret and its children.
const char* kScene = R"({
  "name": "stock",
  "objects": [
    { "name": "Target" },
    { "name": "Turret",
      "components": [ { "type": "Launcher" } ],
      "children": [ { "name": "Barrel", "components": [ { "type": "Launcher" } ] } ],
      "machines": [ {
        "name": "Fire",
        "variables": [ { "name": "power", "type": "float", "value": 7.5 } ],
        "events": [ "ready" ],
        "startState": "Aim",
        "states": [
          { "name": "Aim",
            "actions": [
              { "type": "CallMethod", "fields": { "gameObject": "owner", "component": "Launcher", "methodName": "Launch",
                                                  "floatArgs": [ { "var": "power" } ], "objectArgs": [ "Target" ] } },
              { "type": "Wait", "fields": { "time": 0.1, "finishEvent": "ready" } } ],
            "transitions": { "ready": "Ping" } },
          { "name": "Ping",
            "actions": [ { "type": "SendMessage", "fields": { "methodName": "Ping", "sendToChildren": true } } ] }
        ] } ] }
  ]
})";
}  // namespace

TEST(StockActionsInScenes, CallMethodAndSendMessageFromASceneFile) {
    fsm::TypeRegistry registry;
    fsm::registerEngineTypes(registry);
    // The loader has to know Launcher before it meets that type in the scene text.
    registry.component<Launcher>();
    engine::World world;
    // The world gets the registry's address, so the registry is declared first and outlives it.
    fsm::useRegistry(world, &registry);
    const scene::LoadResult r = scene::loadSceneText(kScene, "stock.json", registry, world);
    // Shows the loader's first diagnostic on failure, and copes with there being none.
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    // Ten steps of 0.05 make half a second, well past the 0.1 second wait, so both states have
    // been entered.
    for (int i = 0; i < 10; ++i) world.step(0.05f);
    auto* turret = world.find("Turret")->getComponent<Launcher>();
    auto* barrel = world.find("Turret/Barrel")->getComponent<Launcher>();
    EXPECT_EQ(turret->launches, 1);
    EXPECT_FLOAT_EQ(turret->power, 7.5f);
    EXPECT_EQ(turret->at.get(), world.find("Target"));
    // Barrel has the same component, yet CallMethod must not reach it; only the message with
    // sendToChildren does.
    EXPECT_EQ(barrel->launches, 0);
    EXPECT_EQ(turret->pings, 1);
    EXPECT_EQ(barrel->pings, 1);
    // An action that logs any complaint fails the test, even if the counts above are right.
    EXPECT_TRUE(world.log().entries().empty());
}
