// Stored templates: object trees kept with a scene file's assets, built outside the scene, named by
// paths like root objects, and gone with the scene that made them; the pool actions' fields as
// scene files set them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "fsm/StatecraftFSM.h"
#include "fsm/StockActions.h"
#include "game/GameTypes.h"
#include "game/actions/Pooler/PoolerPool.h"
#include "game/scripts/PoolerPoolManager.h"
#include "scene/SceneLoader.h"
#include "support/GameRegistry.h"

namespace {

const fsm::TypeRegistry& registry() { return testing_support::gameRegistry(); }

scene::LoadResult load(const std::string& text, engine::World& world) {
    return scene::loadSceneText(text, "templates.json", registry(), world);
}

// The variable "tip" of the template's own machine names "Shell/Tip", a path inside the template,
// so a copy has to get this reference turned to its own child. The turret reaches the template by
// the plain path "Shell", just as it would name a root object.
const char* kScene = R"({
  "assets": [
    { "name": "Shell", "type": "Template", "tag": "Ammo", "active": true, "position": [0, 0, 5],
      "children": [ { "name": "Tip", "position": [0, 0, 1] } ],
      "components": [ { "type": "MeshRenderer", "fields": { "size": [1, 2, 3] } } ],
      "machines": [ { "name": "Life", "variables": [ { "name": "tip", "type": "object", "value": "Shell/Tip" } ],
                      "states": [ { "name": "Fly", "actions": [] } ] } ] }
  ],
  "objects": [
    { "name": "Turret",
      "machines": [ { "name": "Gun",
                      "variables": [ { "name": "shell", "type": "object", "value": "Shell" } ],
                      "states": [ { "name": "Fill", "actions": [ { "type": "PoolerPool",
                          "fields": { "PrefabToPool": { "var": "shell" }, "NameOfThePool": "Shells",
                                      "InitiallyPooledObjects": 2, "CanGrow": true } } ] } ] } ] }
  ]
})";

TEST(StoredTemplate, BuiltOutsideTheSceneAndCopiedByAPool) {
    engine::World world;
    fsm::useRegistry(world, &registry());
    const scene::LoadResult r = load(kScene, world);
    // The message indexes diagnostics[0] only when there is one; a failed load with an empty list
    // would otherwise read past the end of the vector.
    ASSERT_TRUE(r.ok) << (r.diagnostics.empty() ? "" : r.diagnostics[0].format());
    // Two because the list holds the whole tree, Shell and its child Tip, with the root first;
    // index 0 below relies on that order.
    ASSERT_EQ(world.storedObjects().size(), 2u);
    engine::SceneObject* shell = world.storedObjects()[0];
    EXPECT_EQ(shell->name(), "Shell");
    EXPECT_TRUE(shell->stored());
    // The template keeps the "active": true it was given, yet it does not count as active in the
    // hierarchy, because it stands outside the scene.
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_FALSE(shell->activeInHierarchy());
    EXPECT_EQ(shell->tag(), "Ammo");
    ASSERT_EQ(shell->children().size(), 1u);
    EXPECT_EQ(world.objects().size(), 1u) << "only the turret is in the scene";
    // Paths written in a scene file reach a template, but a lookup in the running world does not.
    EXPECT_EQ(world.find("Shell"), nullptr);
    auto* host = shell->getComponent<fsm::StatecraftFSM>();
    ASSERT_NE(host, nullptr);
    // A template's machine is built but not started. Its object variable is resolved all the same:
    // the next check finds the template's own child in it.
    EXPECT_FALSE(host->machine().initialized());
    EXPECT_EQ(host->machine().variables().find("tip")->storage<fsm::ObjectRef>()->get(), shell->children()[0]);

    world.step(1.0f / 60.0f);  // the turret's machine fills the pool
    game::Pooler* pool = game::PoolRegistry::of(world).find("Shells");
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->thePool().size(), 2u);
    engine::SceneObject* copy = pool->thePool()[0].get();
    ASSERT_NE(copy, nullptr);
    // The stored state and the active flag are not carried over: a pooled copy is an ordinary
    // object and waits inactive, although Shell itself is active. Tag, position, component fields
    // and machine variables do come from the template.
    EXPECT_FALSE(copy->stored());
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->tag(), "Ammo");
    EXPECT_NEAR(copy->transform().position().z, 5.0f, 1e-6f);
    ASSERT_NE(copy->getComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_FLOAT_EQ(copy->getComponent<engine::MeshRenderer>()->size.y, 2.0f);
    fsm::StateMachine& m = copy->getComponent<fsm::StatecraftFSM>()->machine();
    const fsm::Variable* tip = m.variables().find("tip");
    ASSERT_NE(tip, nullptr);
    // The copy's variable must point at the copy's own Tip, not at Shell's, which the same
    // variable held in the template. Both std::get and at(0) throw on a wrong type or a missing
    // child, so a broken copy fails here instead of reading bad memory.
    EXPECT_EQ(std::get<fsm::ObjectRef>(tip->value()).get(), copy->children().at(0));

    // The next scene takes the template away; the pool's objects stay and it cannot grow.
    engine::Ref<engine::SceneObject> tpl(shell);
    // From this load on, shell is a dangling raw pointer and must not be dereferenced. The Ref was
    // made while the object was alive and turns false once it is destroyed, so it is what can
    // still be asked. The pool pointer stays usable, since the pool outlives the scene that filled
    // it.
    ASSERT_TRUE(load(R"({ "objects": [] })", world).ok);
    EXPECT_FALSE(tpl);
    EXPECT_TRUE(world.storedObjects().empty());
    EXPECT_TRUE(pool->thePool()[0]);
    EXPECT_TRUE(pool->thePool()[1]);
    // With both copies active, no free one is left to hand out, so the request below has to try to
    // grow the pool. CanGrow is true, which leaves the vanished template as the reason for the
    // null result.
    pool->thePool()[0]->setActive(true);
    pool->thePool()[1]->setActive(true);
    EXPECT_EQ(game::PoolerPool::GetPooledObject(world, "Shells"), nullptr);
    // Looks at the newest log entry, so nothing else may write to the log between the request and
    // this line.
    EXPECT_EQ(world.log().entries().back().text, "Pool \"Shells\" cannot grow: its template object has been destroyed");
}

TEST(StoredTemplate, Diagnostics) {
    struct Case {
        const char* what;
        const char* assets;
        const char* objects;
        // False stands for a severity other than Error, as with the path shared with a root
        // object.
        bool error;
        const char* message;
        const char* path;
    };
    // Paths count from 0 within the JSON arrays: the second asset named 'T' is reported at
    // /assets/1/name, the duplicate and not the first holder of the name.
    const std::vector<Case> cases = {
        {"a member objects have but templates do not",
         R"([ { "name": "T", "type": "Template", "surviveSceneLoad": true } ])", "[]", true,
         "unknown member 'surviveSceneLoad' of a Template asset", "/assets/0/surviveSceneLoad"},
        {"a name another asset has", R"([ { "name": "T", "type": "Sprite" }, { "name": "T", "type": "Template" } ])",
         "[]", true, "a second asset named 'T'; expected asset names to be unique", "/assets/1/name"},
        {"a name with a slash", R"([ { "name": "A/B", "type": "Template" } ])", "[]", true,
         "object name 'A/B': expected a non-empty name without '/' (paths use it)", "/assets/0/name"},
        {"the path of a root object", R"([ { "name": "T", "type": "Template" } ])", R"([ { "name": "T" } ])", false,
         "a second object at path 'T'; references by this path are refused as ambiguous", "/assets/0/name"},
        {"a reference to a child it lacks", R"([ { "name": "T", "type": "Template" } ])",
         R"([ { "name": "U", "machines": [ { "variables": [ { "name": "o", "type": "object", "value": "T/Tip" } ],
                                            "states": [ { "name": "S", "actions": [] } ] } ] } ])",
         true, "value of object variable 'o': no object at path 'T/Tip'", "/objects/0/machines/0/variables/0/value"},
        {"a spawn storing into something that is not a variable", "[]",
         R"([ { "name": "U", "machines": [ { "states": [ { "name": "S", "actions": [ { "type": "PoolerSpawn",
                 "fields": { "NameOfThePool": "P", "storeObject": "U" } } ] } ] } ] } ])",
         true,
         "field 'storeObject' of PoolerSpawn in state 'S' of machine 'U/FSM' must name a variable; expected { \"var\": "
         "\"name\" }, got a string",
         "/objects/0/machines/0/states/0/actions/0/fields/storeObject"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        // Both parts must be complete JSON arrays, so a case without assets or objects passes "[]"
        // and not an empty text.
        const scene::LoadResult r =
            load(std::string(R"({ "assets": )") + c.assets + R"(, "objects": )" + c.objects + "}", world);
        ASSERT_FALSE(r.diagnostics.empty());
        // Only the first diagnostic is compared; a case may produce more without failing.
        const scene::Diagnostic& d = r.diagnostics[0];
        EXPECT_EQ(d.severity == scene::Diagnostic::Severity::Error, c.error);
        // Compares as many characters as the case gives, so an expected message may be just the
        // beginning. A shorter actual message cannot match.
        EXPECT_EQ(d.message.substr(0, std::string(c.message).size()), c.message) << d.message;
        EXPECT_EQ(d.path, c.path);
        // An error leaves no template behind, even one that was fine by itself: in the 'T/Tip'
        // case the asset T is valid and the fault lies in an object's variable.
        if (c.error) {
            EXPECT_TRUE(world.storedObjects().empty());
        }
    }
}

}  // namespace
