// The runtime's list of machines: machines that go leave it (in any order, many in one frame, or
// with the world), the rest stay in creation order, and broadcasts reach exactly those.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fsm/Runtime.h"
#include "fsm/StatecraftFSM.h"

namespace {

struct Heard : fsm::FsmObserver {
    std::vector<std::string> names;
    void eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent&, const fsm::State*, bool) override {
        names.push_back(m.name());
    }
};

std::vector<std::string> listed(engine::World& world) {
    std::vector<std::string> out;
    for (const fsm::StateMachine* m : fsm::runtime(world).machines()) out.push_back(m->name());
    return out;
}

TEST(MachineList, MachinesThatGoLeaveAndTheRestKeepTheirOrder) {
    constexpr int kCount = 8;
    struct Case {
        const char* what;
        std::vector<int> destroyed;  // in the order they are destroyed
        int frames;                  // destruction spread over this many frames (1: all in one)
    };
    const std::vector<Case> cases = {
        {"none", {}, 1},
        {"first to last, one frame", {0, 1, 2, 3, 4, 5, 6, 7}, 1},
        {"last to first, one frame", {7, 6, 5, 4, 3, 2, 1, 0}, 1},
        {"every other one", {0, 2, 4, 6}, 1},
        {"most of them, one per frame", {3, 0, 6, 1, 7, 5}, 6},
        {"a single one in the middle", {4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        std::vector<engine::SceneObject*> objects;
        for (int i = 0; i < kCount; ++i) {
            engine::SceneObject* o = world.createObject("O" + std::to_string(i));
            o->addComponent<fsm::StatecraftFSM>(world, "M" + std::to_string(i))->machine().addState("Idle");
            objects.push_back(o);
        }
        world.step(0.1f);
        const std::size_t perFrame = (c.destroyed.size() + c.frames - 1) / c.frames;
        for (std::size_t i = 0; i < c.destroyed.size(); ++i) {
            world.destroy(objects[static_cast<std::size_t>(c.destroyed[i])]);
            if ((i + 1) % perFrame == 0) world.step(0.1f);
        }
        world.step(0.1f);

        std::vector<std::string> expected;
        for (int i = 0; i < kCount; ++i)
            if (std::find(c.destroyed.begin(), c.destroyed.end(), i) == c.destroyed.end())
                expected.push_back("M" + std::to_string(i));
        EXPECT_EQ(listed(world), expected);
        EXPECT_EQ(fsm::runtime(world).machines().size(), expected.size());
        EXPECT_EQ(fsm::runtime(world).machines().empty(), expected.empty());

        Heard heard;
        fsm::runtime(world).addObserver(&heard);
        fsm::broadcastEventByName(world, "ping");
        fsm::runtime(world).removeObserver(&heard);
        EXPECT_EQ(heard.names, expected);

        // A machine made after the others joins at the end.
        world.createObject("Late")->addComponent<fsm::StatecraftFSM>(world, "Late");
        expected.push_back("Late");
        EXPECT_EQ(listed(world), expected);
    }
}

}  // namespace
