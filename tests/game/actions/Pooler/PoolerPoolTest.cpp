// Pools made, drawn from, returned to, re-made and destroyed by the pool actions; the registry
// across scene loads and the app's quit.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/actions/Pooler/PoolHarness.h"
#include "support/FieldLister.h"

namespace {

using pool_tests::PoolConfig;
using pool_tests::PoolWorld;
using pool_tests::Spawner;

// Gives null for a missing pool or an index past the end, so callers can compare the result
// without checking first.
engine::SceneObject* at(game::Pooler* p, std::size_t i) {
    return p && i < p->thePool().size() ? p->thePool()[i].get() : nullptr;
}

// Counts the objects in use. Slots whose object has been destroyed are skipped; the pool itself
// must not be null.
int activeCount(game::Pooler* p) {
    int n = 0;
    for (const auto& r : p->thePool())
        if (r && r->activeInHierarchy()) ++n;
    return n;
}

// The text must match in full and at Warning level; the same words logged at another level do not
// count.
bool warned(engine::World& w, const std::string& text) {
    for (const auto& e : w.log().entries())
        if (e.level == engine::LogLevel::Warning && e.text == text) return true;
    return false;
}

TEST(PoolerPool, EdgeCases) {
    // One scenario: the pool settings, the template's own active flag, and the steps to run in a
    // world made just for it.
    struct Case {
        const char* what;
        PoolConfig config;
        bool activeTemplate;
        // Must return void, because the ASSERT macros used in the bodies leave by a plain return.
        // That return ends the body only, so the loop goes on to the next case.
        std::function<void(PoolWorld&, Spawner&)> run;
    };
    const std::vector<Case> cases = {
        {"three spawns in creation order, the fourth stores empty",
         {3, false, 0},
         false,
         [](PoolWorld&, Spawner& s) {
             s.make();
             game::Pooler* p = s.poolNamed("Shells");
             ASSERT_NE(p, nullptr);
             ASSERT_EQ(p->thePool().size(), 3u);
             EXPECT_EQ(activeCount(p), 0);
             // Hands out the first inactive object in slot order, so a new pool gives 0, 1, 2.
             for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(s.spawnOne(), at(p, i)) << i;
             // The pool is used up and may not grow. The action still finishes, stores null and
             // leaves the three objects in use alone.
             s.send("spawn");
             EXPECT_EQ(s.shot(), nullptr);
             EXPECT_TRUE(s.spawn->finished());
             EXPECT_EQ(activeCount(p), 3);
             EXPECT_EQ(p->thePool().size(), 3u);
         }},
        {"the first freed object is reused, not a later one",
         {3, false, 0},
         false,
         [](PoolWorld&, Spawner& s) {
             s.make();
             game::Pooler* p = s.poolNamed("Shells");
             for (int i = 0; i < 3; ++i) s.spawnOne();
             // Returned in the order 2, 1 but handed out again as 1, 2: slot order decides, not
             // the order of return.
             s.giveBack(at(p, 2));
             s.giveBack(at(p, 1));
             EXPECT_FALSE(at(p, 1)->activeSelf());
             EXPECT_EQ(s.spawnOne(), at(p, 1));
             EXPECT_EQ(s.spawnOne(), at(p, 2));
         }},
        {"limit 5 grows to 6 objects; the seventh spawn stores empty",
         {0, true, 5},
         false,
         [](PoolWorld&, Spawner& s) {
             s.make();
             game::Pooler* p = s.poolNamed("Shells");
             std::set<engine::SceneObject*> seen;
             // The limit is passed by one: a pool of 5 may still grow, and growth stops at 6.
             // Collecting into a set shows that no object was handed out twice.
             for (int i = 0; i < 6; ++i) seen.insert(s.spawnOne());
             EXPECT_EQ(seen.size(), 6u);
             // Null would count as one distinct entry in the set, so it has to be ruled out
             // separately.
             EXPECT_EQ(seen.count(nullptr), 0u);
             EXPECT_EQ(p->thePool().size(), 6u);
             EXPECT_EQ(s.spawnOne(), nullptr);
             EXPECT_EQ(p->thePool().size(), 6u);
         }},
        {"limit 0 grows without end",
         {0, true, 0},
         false,
         [](PoolWorld&, Spawner& s) {
             s.make();
             for (int i = 0; i < 40; ++i) ASSERT_NE(s.spawnOne(), nullptr) << i;
             EXPECT_EQ(s.poolNamed("Shells")->thePool().size(), 40u);
             // The pool began empty, so all 40 objects count as grown.
             EXPECT_EQ(s.poolNamed("Shells")->grown, 40);
         }},
        {"growth only when nothing is free",
         {2, true, 0},
         false,
         [](PoolWorld&, Spawner& s) {
             s.make();
             game::Pooler* p = s.poolNamed("Shells");
             engine::SceneObject* first = s.spawnOne();
             s.giveBack(first);
             EXPECT_EQ(s.spawnOne(), first);
             // The pool is allowed to grow, but a free object is used first and the size stays at
             // 2.
             EXPECT_EQ(p->thePool().size(), 2u);
         }},
        {"a grown copy keeps the template's active flag and is placed anyway",
         {0, true, 0},
         true,
         [](PoolWorld& w, Spawner& s) {
             // Gives the spawn point a position that can be told from the origin, so the copy's x
             // of 4 shows that it was placed.
             w.muzzle->transform().setPosition({4, 0, 0});
             s.make();
             engine::SceneObject* o = s.spawnOne();
             ASSERT_NE(o, nullptr);
             EXPECT_TRUE(o->activeSelf());
             EXPECT_NEAR(o->transform().position().x, 4.0f, 1e-5f);
             // An active grown copy is in use: the next spawn grows again.
             EXPECT_NE(s.spawnOne(), o);
         }},
        {"an active template's initial copies are made inactive",
         {3, false, 0},
         true,
         [](PoolWorld&, Spawner& s) {
             s.make();
             // Spawning looks for inactive objects, so copies left active would make a new pool
             // look used up.
             EXPECT_EQ(activeCount(s.poolNamed("Shells")), 0);
         }},
        {"re-making destroys the old objects, those in use too",
         {2, false, 0},
         false,
         [](PoolWorld& w, Spawner& s) {
             s.make();
             game::Pooler* old = s.poolNamed("Shells");
             // These references turn false once their object is destroyed, which a raw pointer
             // could not show.
             engine::Ref<engine::SceneObject> inUse = s.spawnOne();
             engine::Ref<engine::SceneObject> free = at(old, 1);
             s.make();
             // Destruction takes effect at the end of the frame, so the references can only be
             // checked after one has run.
             w.f.frame();
             EXPECT_FALSE(inUse);
             EXPECT_FALSE(free);
             // Looked up again because re-making replaces the pool, and the earlier pointer must
             // not be used any more.
             game::Pooler* fresh = s.poolNamed("Shells");
             ASSERT_NE(fresh, nullptr);
             EXPECT_EQ(fresh->thePool().size(), 2u);
             EXPECT_EQ(activeCount(fresh), 0);
             EXPECT_EQ(s.spawnOne(), at(fresh, 0));
         }},
        {"an empty template removes the pool of that name",
         {2, false, 0},
         false,
         [](PoolWorld& w, Spawner& s) {
             s.make();
             engine::Ref<engine::SceneObject> member = at(s.poolNamed("Shells"), 0);
             // With no template, making takes away the pool of that name and puts nothing in its
             // place.
             w.f.value<fsm::ObjectRef>("prefab") = nullptr;
             s.make();
             EXPECT_EQ(s.poolNamed("Shells"), nullptr);
             EXPECT_EQ(s.spawnOne(), nullptr);
             w.f.frame();
             EXPECT_FALSE(member);
         }},
        {"an unknown pool stores empty",
         {2, false, 0},
         false,
         [](PoolWorld& w, Spawner& s) {
             // Filled beforehand so that null afterwards proves the failed spawn overwrote the
             // variable instead of skipping it.
             w.f.value<fsm::ObjectRef>("shot") = w.muzzle;
             w.f.value<std::string>("spawnName") = "Nope";
             s.make();
             s.send("spawn");
             EXPECT_EQ(s.shot(), nullptr);
             EXPECT_TRUE(s.spawn->finished());
             // The requested name is recorded even though no pool answers to it.
             EXPECT_EQ(s.spawn->CurrentPool, "Nope");
         }},
        {"spawning before any pool exists stores empty",
         {2, false, 0},
         false,
         [](PoolWorld& w, Spawner& s) {
             w.f.value<fsm::ObjectRef>("shot") = w.muzzle;
             EXPECT_EQ(s.spawnOne(), nullptr);
             // Having no registry and having a registry without this pool are both accepted; the
             // pool is looked up only if a registry exists.
             EXPECT_FALSE(game::PoolRegistry::of(w.f.world).exists() && s.poolNamed("Shells"));
         }},
        {"names differing in case are different pools",
         {1, false, 0},
         false,
         [](PoolWorld& w, Spawner& s) {
             s.make();
             // Changes only the name that is spawned from. The pool is still called "Shells", so
             // the lookup finds nothing until a second pool is made.
             w.f.value<std::string>("spawnName") = "shells";
             EXPECT_EQ(s.spawnOne(), nullptr);
             w.f.value<std::string>("name") = "shells";
             s.make();
             engine::SceneObject* lower = s.spawnOne();
             ASSERT_NE(lower, nullptr);
             EXPECT_EQ(lower, at(s.poolNamed("shells"), 0));
             EXPECT_NE(lower, at(s.poolNamed("Shells"), 0));
             EXPECT_EQ(game::PoolRegistry::of(w.f.world).size(), 2u);
         }},
        {"a returned object keeps its last position and state",
         {1, false, 0},
         false,
         [](PoolWorld& w, Spawner& s) {
             s.make();
             engine::SceneObject* o = s.spawnOne();
             // Moved and retagged while in use. Returning only deactivates the object, so whoever
             // reuses it also gets the tag left by the last user.
             o->transform().setPosition({9, 8, 7});
             o->setTag("Hot");
             s.giveBack(o);
             w.f.frame();
             EXPECT_FALSE(o->activeSelf());
             EXPECT_NEAR(o->transform().position().x, 9.0f, 1e-6f);
             EXPECT_EQ(o->tag(), "Hot");
             EXPECT_EQ(o->parent(), nullptr);
         }},
        {"an object destroyed by other means is skipped, never handed out",
         {3, false, 0},
         false,
         [](PoolWorld& w, Spawner& s) {
             s.make();
             game::Pooler* p = s.poolNamed("Shells");
             engine::SceneObject* zero = at(p, 0);
             w.f.world.destroy(zero);  // free, and going at the end of the frame
             EXPECT_EQ(s.spawnOne(), at(p, 1));
             w.f.frame();
             EXPECT_EQ(s.spawnOne(), at(p, 2));
             EXPECT_EQ(s.spawnOne(), nullptr);
             // The slot of the destroyed object stays in the list, so the size is still 3 although
             // only two objects could be handed out.
             EXPECT_EQ(p->thePool().size(), 3u);
         }},
        {"growth after the template was destroyed gives nothing and warns",
         {0, true, 0},
         false,
         [](PoolWorld& w, Spawner& s) {
             s.make();
             // Growth copies the template each time, so a pool that started empty can supply
             // nothing once the template is gone.
             w.f.world.destroy(w.shell);
             w.f.frame();
             EXPECT_EQ(s.spawnOne(), nullptr);
             EXPECT_TRUE(warned(w.f.world, "Pool \"Shells\" cannot grow: its template object has been destroyed"));
         }},
        {"a destroyed pool's objects go and its name is free",
         {2, false, 0},
         false,
         [](PoolWorld& w, Spawner& s) {
             s.make();
             // Kept in use on purpose: destroying the pool takes such objects along with the free
             // ones.
             engine::Ref<engine::SceneObject> inUse = s.spawnOne();
             s.send("kill");
             EXPECT_TRUE(s.killer->finished());
             EXPECT_EQ(s.poolNamed("Shells"), nullptr);
             EXPECT_EQ(s.spawnOne(), nullptr);
             w.f.frame();
             EXPECT_FALSE(inUse);
             s.send("kill");  // no such pool: nothing happens
             EXPECT_TRUE(s.killer->finished());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so no pool, log entry or event carries over to the next.
        PoolWorld w;
        // Set before the spawner is built and the machine begins, so that copies of the template
        // see the flag.
        w.shell->setActive(c.activeTemplate);
        Spawner s(w.f, w.shell, w.muzzle, c.config);
        w.f.begin();
        c.run(w, s);
    }
}

TEST(PoolerPool, PoolObjectsSurviveASceneLoadAndAreReusedInTheNextScene) {
    PoolWorld w;
    Spawner s(w.f, w.shell, w.muzzle, {3, false, 0});
    w.f.begin();
    s.make();
    game::Pooler* p = s.poolNamed("Shells");
    engine::SceneObject* inUse = s.spawnOne();
    // Tracks the old scene's owner, to show that the load removed that scene while the pool
    // objects stayed.
    engine::Ref<engine::SceneObject> spawner = w.f.owner;

    // The next scene: a spawner of its own, drawing from the same pool by name.
    testing_support::MachineFixture* f = &w.f;
    // Assigned inside the loader and read after it, which is why the lambda captures by reference.
    fsm::StatecraftFSM* host = nullptr;
    f->world.loadScene([&](engine::World& world) {
        engine::SceneObject* o = world.createObject("NextSpawner");
        host = o->addComponent<fsm::StatecraftFSM>(world, "FSM");
        fsm::State& st = host->machine().addState("Spawn");
        auto& a = st.add<game::PoolerSpawn>();
        a.reset();
        a.NameOfThePool = fsm::StringVar("Shells");
        a.storeObject = fsm::ObjectVar::named("shot");
        // The action refers to this variable by name only, so it may be added later, as long as it
        // exists before the machine starts on the next frame.
        host->machine().variables().add("shot", fsm::VarKind::Object);
    });
    EXPECT_FALSE(spawner);  // the old scene is gone
    // The same pool object as before, not a new one made under the same name.
    EXPECT_EQ(s.poolNamed("Shells"), p);
    for (const auto& r : p->thePool()) EXPECT_TRUE(r) << "pool objects live on";
    EXPECT_TRUE(inUse->activeSelf());
    f->frame();  // the new machine starts and spawns
    const auto* shot = host->machine().variables().find("shot")->storage<fsm::ObjectRef>();
    // Slot 0 is still active from the old scene, so the new spawner receives slot 1.
    EXPECT_EQ(shot->get(), at(p, 1));
}

TEST(PoolerPool, TheManagerEmptiesTheRegistryOnQuitAndLeavesTheObjects) {
    PoolWorld w;
    w.f.object("Pools")->addComponent<game::PoolerPoolManager>();
    Spawner s(w.f, w.shell, w.muzzle, {2, false, 0});
    w.f.begin();
    s.make();
    engine::Ref<engine::SceneObject> member = at(s.poolNamed("Shells"), 0);
    w.f.frame();
    w.f.world.sendApplicationQuit();
    // Quitting empties the registry but does not remove it: it still exists, with a size of 0.
    EXPECT_TRUE(game::PoolRegistry::of(w.f.world).exists());
    EXPECT_EQ(game::PoolRegistry::of(w.f.world).size(), 0u);
    w.f.frame();
    // The former pool objects live on, but no name leads to them any more, so the spawn below
    // stores null.
    EXPECT_TRUE(member);
    EXPECT_EQ(s.spawnOne(), nullptr);
}

TEST(PoolerPool, ActionsFieldsInOrderWithTheirMarkings) {
    struct Field {
        const char* name;
        const char* kind;
        // The second flag marks a field that must name a variable. Only storeObject has it, being
        // the one field here that receives a result.
        bool required, variableOnly;
    };
    struct Case {
        const char* type;
        std::vector<Field> fields;
    };
    const std::vector<Case> cases = {
        {"PoolerPool",
         {{"PrefabToPool", "ObjectVar", true, false},
          {"NameOfThePool", "StringVar", true, false},
          {"InitiallyPooledObjects", "IntVar", false, false},
          {"CanGrow", "BoolVar", false, false},
          {"MaxPooledObjects", "IntVar", false, false}}},
        {"PoolerSpawn",
         {{"NameOfThePool", "StringVar", true, false},
          {"spawnPoint", "ObjectVar", false, false},
          {"position", "Vector3Var", false, false},
          {"rotation", "Vector3Var", false, false},
          {"storeObject", "ObjectVar", false, true}}},
        {"PoolerDestroySelf", {}},
        {"PoolerDestroyStored", {{"gameObject", "ObjectVar", true, false}}},
        {"PoolerDestroyPool", {{"NameOfThePool", "StringVar", true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const fsm::TypeInfo* t = pool_tests::registry().find(c.type);
        // The pointer is dereferenced on the next line, so the test must stop here if the type is
        // not registered.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->category, "Pooler");
        auto a = pool_tests::registry().createAction(c.type);
        testing_support::FieldLister l;
        a->describe(l);
        // Both lists are indexed together below, so their lengths must agree first. Comparing by
        // index also fixes the order of the fields.
        ASSERT_EQ(l.fields.size(), c.fields.size());
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(l.fields[i].name, c.fields[i].name);
            EXPECT_EQ(l.fields[i].kind, c.fields[i].kind);
            EXPECT_EQ(l.fields[i].required, c.fields[i].required);
            EXPECT_EQ(l.fields[i].mustNameVariable, c.fields[i].variableOnly);
        }
    }
    // Checked apart from the table because the manager is added to an object as a component and is
    // not created as an action.
    EXPECT_NE(pool_tests::registry().find("PoolerPoolManager"), nullptr);
}

TEST(PoolerPool, ResetValues) {
    game::PoolerPool pool;
    // Differs from the default, so the 20 expected below can only have come from reset().
    pool.InitiallyPooledObjects = fsm::IntVar(3);
    pool.reset();
    EXPECT_TRUE(pool.PrefabToPool.isUnset());
    EXPECT_TRUE(pool.NameOfThePool.isUnset());
    EXPECT_EQ(pool.InitiallyPooledObjects.value(), 20);
    EXPECT_FALSE(pool.CanGrow.value());
    EXPECT_EQ(pool.MaxPooledObjects.value(), 0);

    game::PoolerSpawn spawn;
    // Named before the reset to show that this field keeps its variable, while the pool name
    // beside it is cleared.
    spawn.storeObject = fsm::ObjectVar::named("keep");
    spawn.NameOfThePool = fsm::StringVar("x");
    spawn.reset();
    EXPECT_TRUE(spawn.NameOfThePool.isUnset());
    EXPECT_TRUE(spawn.spawnPoint.isUnset());
    EXPECT_TRUE(spawn.position.isNone());
    EXPECT_TRUE(spawn.rotation.isNone());
    EXPECT_EQ(spawn.storeObject.variableName(), "keep");  // not touched by reset

    game::PoolerDestroyStored stored;
    stored.gameObject = fsm::ObjectVar::named("x");
    stored.reset();
    EXPECT_TRUE(stored.gameObject.isUnset());
    game::PoolerDestroyPool kill;
    kill.NameOfThePool = fsm::StringVar("x");
    kill.reset();
    EXPECT_TRUE(kill.NameOfThePool.isUnset());
}

}  // namespace
