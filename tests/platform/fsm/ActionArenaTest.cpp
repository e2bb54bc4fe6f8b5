// A machine's actions, however they are made (in code, through the registry, by copying, or handed
// over from the heap), are destroyed exactly once with the machine; those the machine places itself
// sit one after the other in the order they were added.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fsm/Copy.h"
#include "fsm/Registry.h"
#include "fsm/StatecraftFSM.h"
#include "fsm/StockActions.h"

namespace {

int gAlive = 0;

class Tracked : public fsm::StateAction {
public:
    FSM_TYPE(Tracked)
    Tracked() { ++gAlive; }
    ~Tracked() override { --gAlive; }
    fsm::FloatVar value;
    void describe(fsm::FieldVisitor& v) override { v.field("value", &value); }
    void update() override { value.setValue(value.value() + 1); }
};

const fsm::TypeRegistry& registry() {
    static const fsm::TypeRegistry r = [] {
        fsm::TypeRegistry t;
        t.action<Tracked>("Test");
        return t;
    }();
    return r;
}

std::uintptr_t at(const fsm::StateAction* a) { return reinterpret_cast<std::uintptr_t>(a); }

TEST(ActionArena, ActionsGoWithTheMachineAndPlacedOnesSitInOrder) {
    constexpr int kActions = 12;  // more than the arena's first block holds
    struct Case {
        const char* what;
        std::function<void(fsm::State&)> make;
        bool placedInOrder;
    };
    const std::vector<Case> cases = {
        {"State::add", [](fsm::State& s) { s.add<Tracked>(); }, true},
        {"the registry, into the machine's arena",
         [](fsm::State& s) { s.addAction(registry().createActionIn("Tracked", s.machine().actionArena())); }, true},
        {"handed over from the heap", [](fsm::State& s) { s.addAction(std::make_unique<Tracked>()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gAlive = 0;
        {
            engine::World world;
            fsm::useRegistry(world, &registry());
            world.beginLoad();
            engine::SceneObject* o = world.createObject("O");
            fsm::StateMachine& m = o->addComponent<fsm::StatecraftFSM>(world, "M")->machine();
            m.variables().add("n", fsm::VarKind::Float);
            fsm::State& s = m.addState("Run");
            for (int i = 0; i < kActions; ++i) {
                c.make(s);
                static_cast<Tracked&>(*m.actionsOf(s).back()).value = fsm::FloatVar::named("n");
            }
            world.endLoad();
            EXPECT_EQ(gAlive, kActions);
            if (c.placedInOrder) {
                // Increasing addresses, and most neighbours adjacent (a new block may start anywhere).
                int adjacent = 0;
                for (int i = 1; i < kActions; ++i) {
                    const auto* prev = m.actionsOf(s)[static_cast<std::size_t>(i - 1)];
                    const auto* next = m.actionsOf(s)[static_cast<std::size_t>(i)];
                    if (at(next) >= at(prev) + sizeof(Tracked) && at(next) < at(prev) + 2 * sizeof(Tracked)) ++adjacent;
                }
                EXPECT_GE(adjacent, kActions - 3);
            }
            // A copy of the machine gets its own actions, which run on its own variables.
            engine::SceneObject* copy = world.instantiate(o);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(gAlive, 2 * kActions);
            world.step(0.1f);
            world.step(0.1f);
            auto* copied = copy->getComponent<fsm::StatecraftFSM>();
            ASSERT_NE(copied, nullptr);
            EXPECT_EQ(*copied->machine().variables().find("n")->storage<float>(), 2.0f * kActions);
            EXPECT_EQ(*m.variables().find("n")->storage<float>(), 2.0f * kActions);
            world.destroy(copy);
            world.step(0.1f);
            EXPECT_EQ(gAlive, kActions);
        }
        EXPECT_EQ(gAlive, 0);
    }
}

}  // namespace
