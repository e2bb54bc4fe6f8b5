/*
 * Wires pool actions into one machine so that tests can drive them with short calls. A call fills
 * the variable its action reads, if needed, and sends an event; a global transition enters the
 * matching state, the action runs, and its finish leads back to the fixture's starting state.
 * Results come back through variables or the world's pool registry. The world has to be prepared
 * before the spawner is built on its fixture.
 */
#pragma once
// A spawner machine driving every pool action by event, over a template object "Shell" and a spawn
// point "Muzzle". Events: "make" (PoolerPool), "spawn" (PoolerSpawn into "shot"), "return"
// (PoolerDestroyStored of "back"), "kill" (PoolerDestroyPool of "name"); each state goes back to
// Idle when its action finishes.
#include <string>

#include "fsm/StockActions.h"
#include "game/GameTypes.h"
#include "game/actions/Pooler/PoolerDestroyPool.h"
#include "game/actions/Pooler/PoolerDestroyStored.h"
#include "game/actions/Pooler/PoolerPool.h"
#include "game/actions/Pooler/PoolerSpawn.h"
#include "game/scripts/PoolerPoolManager.h"
#include "support/Fixture.h"
#include "support/GameRegistry.h"

namespace pool_tests {

inline const fsm::TypeRegistry& registry() { return testing_support::gameRegistry(); }

// Settings copied into the PoolerPool action as constants when the spawner is built, so changing a
// config afterwards has no effect. The action itself can still be changed through the pool
// pointer.
struct PoolConfig {
    int initial = 3;
    bool canGrow = false;
    int max = 0;
};

class Spawner {
public:
    // Expects a fixture whose machine has not begun, since it adds the variables, states and
    // transitions and chooses the start state. It keeps a reference to f, which must outlive the
    // spawner.
    explicit Spawner(testing_support::MachineFixture& f, engine::SceneObject* prefab, engine::SceneObject* point,
                     const PoolConfig& c, const std::string& poolName = "Shells")
        : f_(f) {
        fsm::StateMachine& m = f.machine();
        f.var("prefab", fsm::VarKind::Object);
        f.var("name", fsm::VarKind::String);
        // Kept apart from "name", which making and destroying a pool share, so a test can ask to
        // spawn from a different pool than the one it made.
        f.var("spawnName", fsm::VarKind::String);
        f.var("point", fsm::VarKind::Object);
        f.var("shot", fsm::VarKind::Object);
        f.var("back", fsm::VarKind::Object);
        f.value<fsm::ObjectRef>("prefab") = prefab;
        f.value<fsm::ObjectRef>("point") = point;
        f.value<std::string>("name") = poolName;
        f.value<std::string>("spawnName") = poolName;
        fsm::State* make = &m.addState("Make");
        fsm::State* spawnState = &m.addState("Spawn");
        fsm::State* ret = &m.addState("Return");
        fsm::State* kill = &m.addState("Kill");
        pool = &f.add<game::PoolerPool>(make);
        pool->PrefabToPool = fsm::ObjectVar::named("prefab");
        pool->NameOfThePool = fsm::StringVar::named("name");
        pool->InitiallyPooledObjects = fsm::IntVar(c.initial);
        pool->CanGrow = fsm::BoolVar(c.canGrow);
        pool->MaxPooledObjects = fsm::IntVar(c.max);
        spawn = &f.add<game::PoolerSpawn>(spawnState);
        spawn->NameOfThePool = fsm::StringVar::named("spawnName");
        spawn->spawnPoint = fsm::ObjectVar::named("point");
        spawn->storeObject = fsm::ObjectVar::named("shot");
        back = &f.add<game::PoolerDestroyStored>(ret);
        back->gameObject = fsm::ObjectVar::named("back");
        killer = &f.add<game::PoolerDestroyPool>(kill);
        killer->NameOfThePool = fsm::StringVar::named("name");
        // The first entry spells out std::pair so that the plain braces after it can convert to
        // the same type.
        for (auto [event, state] : {std::pair{"make", make}, {"spawn", spawnState}, {"return", ret}, {"kill", kill}}) {
            // Being global, the transition does not depend on the current state, so an event is
            // accepted even if an earlier action has not finished.
            m.addGlobalTransition(m.declareEvent(event), state);
            state->addTransition(fsm::events(f.world).finished(), f.state);
        }
        m.setStartState(f.state);  // "State": no actions
    }

    void send(const char* e) { f_.machine().sendEvent(fsm::events(f_.world).getOrCreate(e)); }
    void make() { send("make"); }
    // Reads "shot" straight after the event, without a frame in between, so it relies on the spawn
    // being carried out inside sendEvent().
    engine::SceneObject* spawnOne() {
        send("spawn");
        return shot();
    }
    engine::SceneObject* shot() { return f_.value<fsm::ObjectRef>("shot").get(); }
    void giveBack(engine::SceneObject* o) {
        // Must be set before the event, because the action reads "back" when its state is entered.
        f_.value<fsm::ObjectRef>("back") = o;
        send("return");
    }
    game::Pooler* poolNamed(const std::string& n) { return game::PoolRegistry::of(f_.world).find(n); }

    // These point at actions added through the fixture and are not owned here. Tests can use them
    // to adjust fields before sending an event.
    game::PoolerPool* pool = nullptr;
    game::PoolerSpawn* spawn = nullptr;
    game::PoolerDestroyStored* back = nullptr;
    game::PoolerDestroyPool* killer = nullptr;

private:
    testing_support::MachineFixture& f_;
};

// A fixture world with the game's registry (copies need it), a template and a spawn point.
struct PoolWorld {
    // Declared first, so it exists before the constructor body uses it to create the objects.
    testing_support::MachineFixture f{"Spawner"};
    engine::SceneObject* shell = nullptr;
    engine::SceneObject* muzzle = nullptr;
    PoolWorld() {
        fsm::useRegistry(f.world, &registry());
        shell = f.object("Shell");
        // The template is inactive from the start, so only copies of it are meant to be live in
        // the scene.
        shell->setActive(false);
        muzzle = f.object("Muzzle");
    }
};

}  // namespace pool_tests
