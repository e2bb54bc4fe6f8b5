// A component's routine started by its method name through the registry's operations.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "fsm/Registry.h"

namespace {

class Door : public engine::Component {
public:
    static constexpr const char* kTypeName = "Door";
    const char* typeName() const override { return kTypeName; }

    int steps = 0;
    float opened = 0;
    static void operations(fsm::Operations<Door>& ops) {
        ops.add("Open", &Door::Open).add("Slam", &Door::Slam).add("Close", &Door::Close);
    }
    void Close() { stopAllRoutines(); }

private:
    // Private routines are reachable by name only.
    engine::Routine Open(float amount) {
        for (int i = 0; i < 3; ++i) {
            ++steps;
            opened += amount;
            co_await engine::nextFrame();
        }
    }
    engine::Routine Slam() {
        ++steps;
        stopAllRoutines();  // every routine of the door, this one too
        co_await engine::nextFrame();
        ++steps;  // never reached
    }
};

}  // namespace

TEST(RoutineOperations, RoutineMethodStartsByNameAndRunsItsFirstStepInTheCall) {
    fsm::TypeRegistry r;
    r.component<Door>();
    const fsm::TypeInfo* t = r.find("Door");
    ASSERT_NE(t, nullptr);
    const fsm::Operation* open = t->operation("Open");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isRoutine);
    EXPECT_EQ(open->params, std::vector<fsm::VarKind>{fsm::VarKind::Float});
    EXPECT_FALSE(t->operation("Close")->isRoutine);

    engine::World w;
    Door* d = w.createObject("Door")->addComponent<Door>();
    const fsm::Value arg = 2.0f;
    open->invoke(*d, std::span<const fsm::Value>(&arg, 1));
    EXPECT_EQ(d->steps, 1);
    EXPECT_EQ(d->opened, 2.0f);
    EXPECT_EQ(w.routines().count(), 1);
    open->invoke(*d, {});  // a missing argument is the kind's zero value
    EXPECT_EQ(w.routines().count(), 2);
    for (int i = 0; i < 5; ++i) w.step(0.1f);
    EXPECT_EQ(d->steps, 6);
    EXPECT_EQ(d->opened, 6.0f);
    EXPECT_EQ(w.routines().count(), 0);
}

TEST(RoutineOperations, RoutineStoppingItsComponentFromInsideByName) {
    fsm::TypeRegistry r;
    r.component<Door>();
    engine::World w;
    Door* d = w.createObject("Door")->addComponent<Door>();
    const fsm::Value arg = 1.0f;
    r.find("Door")->operation("Open")->invoke(*d, std::span<const fsm::Value>(&arg, 1));
    w.step(0.1f);  // started between frames: the second step runs in this frame
    EXPECT_EQ(d->steps, 2);
    r.find("Door")->operation("Slam")->invoke(*d, {});
    EXPECT_EQ(d->steps, 3);
    EXPECT_EQ(w.routines().count(), 0);
    for (int i = 0; i < 3; ++i) w.step(0.1f);
    EXPECT_EQ(d->steps, 3);
    EXPECT_EQ(d->opened, 2.0f);
}
