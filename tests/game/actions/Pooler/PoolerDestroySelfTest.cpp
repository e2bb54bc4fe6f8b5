// A pool object's own machine returns it: deactivation frees it for the next spawn. Its machine was
// copied with it and runs from its start state once the object is first spawned.
#include <gtest/gtest.h>

#include "game/actions/Pooler/PoolHarness.h"
#include "game/actions/Pooler/PoolerDestroySelf.h"

namespace {

using pool_tests::PoolWorld;
using pool_tests::Spawner;

TEST(PoolerDestroySelf, ReturnsTheOwnerToItsPool) {
    PoolWorld w;
    auto* host = w.f.addMachine(w.shell, "Life");
    fsm::StateMachine& m = host->machine();
    fsm::State& fly = m.addState("Fly");
    fsm::State& home = m.addState("Home");
    auto& self = home.add<game::PoolerDestroySelf>();
    self.reset();
    fly.addTransition(m.declareEvent("home"), &home);
    home.addTransition(fsm::events(w.f.world).finished(), &fly);
    Spawner s(w.f, w.shell, w.muzzle, {2, false, 0});
    w.f.begin();
    s.make();
    game::Pooler* p = s.poolNamed("Shells");
    engine::SceneObject* o = s.spawnOne();
    ASSERT_EQ(o, p->thePool()[0].get());
    w.f.frame();
    fsm::StateMachine& copy = o->getComponent<fsm::StatecraftFSM>()->machine();
    EXPECT_EQ(copy.activeStateName(), "Fly");
    EXPECT_EQ(m.activeState(), nullptr) << "the inactive template's machine never ran";

    copy.sendEvent(fsm::events(w.f.world).getOrCreate("home"));
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(p->thePool()[1]->activeSelf(), false);
    EXPECT_EQ(s.spawnOne(), o);
    EXPECT_TRUE(o->activeSelf());
}

TEST(PoolerDestroySelf, WithoutAnOwnerItOnlyFinishes) {
    game::PoolerDestroySelf a;
    a.reset();
    a.enter();
    EXPECT_TRUE(a.finished());
}

}  // namespace
