// A spawn that reuses a free pool object, and its return, allocate nothing: no copy is made, the
// pool is found without a lookup and the free object without a scan, and activation walks the
// object's tree without a list of its own.
#include <gtest/gtest.h>

#include "alloc/AllocationCounter.h"
#include "engine/Renderer.h"
#include "game/actions/Pooler/PoolHarness.h"

namespace {

using pool_tests::PoolWorld;
using pool_tests::Spawner;

TEST(Allocation, SpawnReusingAFreePoolObjectAllocatesNothing) {
    PoolWorld w;
    w.shell->addComponent<engine::MeshRenderer>();
    w.f.object("Tip", w.shell)->addComponent<engine::MeshRenderer>();
    fsm::StatecraftFSM* life = w.f.addMachine(w.shell, "Life");
    life->machine().addState("Fly");
    w.muzzle->transform().setPosition({1, 2, 3});
    Spawner s(w.f, w.shell, w.muzzle, {8, false, 0});
    w.f.begin();
    s.make();
    game::Pooler* pool = s.poolNamed("Shells");
    ASSERT_NE(pool, nullptr);

    fsm::FsmEvent* spawn = fsm::events(w.f.world).getOrCreate("spawn");
    fsm::FsmEvent* giveBack = fsm::events(w.f.world).getOrCreate("return");
    fsm::StateMachine& m = w.f.machine();
    fsm::ObjectRef& shot = w.f.value<fsm::ObjectRef>("shot");
    fsm::ObjectRef& back = w.f.value<fsm::ObjectRef>("back");
    // Every object has been out once: its components have woken and its machine has started.
    for (int i = 0; i < 8; ++i) m.sendEvent(spawn);
    w.f.frame();
    for (const auto& r : pool->thePool()) {
        back = r;
        m.sendEvent(giveBack);
    }
    w.f.frame();

    long allocations = 0;
    int spawned = 0;
    {
        alloc_test::AllocationCounter counter;
        for (int i = 0; i < 50; ++i) {
            m.sendEvent(spawn);
            if (shot) ++spawned;
            back = shot;
            m.sendEvent(giveBack);
            if (i % 10 == 0) w.f.frame();
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(spawned, 50);
    EXPECT_EQ(pool->thePool().size(), 8u);
    EXPECT_EQ(pool->spawns, 58);
    // The same first object came back every time, placed at the muzzle.
    EXPECT_EQ(shot.get(), pool->thePool()[0].get());
    EXPECT_NEAR(shot->transform().position().y, 2.0f, 1e-6f);
}

}  // namespace
