// The events a machine declares: each once, in the order first declared, and known to the machine
// whether it declares a few or many.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fsm/Runtime.h"
#include "fsm/StatecraftFSM.h"

namespace {

TEST(DeclaredEvents, EachOnceInOrderAndKnownHoweverMany) {
    for (int count : {1, 16, 17, 200}) {
        SCOPED_TRACE(count);
        engine::World world;
        auto* host = world.createObject("Host")->addComponent<fsm::StatecraftFSM>(world, "FSM");
        fsm::StateMachine& m = host->machine();
        std::vector<fsm::FsmEvent*> made;
        for (int i = 0; i < count; ++i) made.push_back(m.declareEvent("e" + std::to_string(i)));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(m.declareEvent("e" + std::to_string(i), i == 0), made[static_cast<std::size_t>(i)]);
        EXPECT_EQ(m.declaredEvents(), made) << "a second declaration adds nothing";
        EXPECT_TRUE(made[0]->isGlobal()) << "a second declaration may still mark it global";
        for (fsm::FsmEvent* e : made) EXPECT_TRUE(m.declares(e));
        EXPECT_FALSE(m.declares(fsm::events(world).getOrCreate("never declared")));
        EXPECT_FALSE(m.declares(nullptr));
    }
}

}  // namespace
