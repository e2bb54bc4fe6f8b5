// Routines of a component: stopping all of them from outside and from inside one of them.
#include <gtest/gtest.h>

#include "engine/Routine.h"
#include "engine/World.h"

namespace {

class Host : public engine::Component {
public:
    static constexpr const char* kTypeName = "RoutineHost";
    const char* typeName() const override { return kTypeName; }
};

// Counts alive coroutine frames: a frame destroyed by a stop runs this destructor.
struct Alive {
    int* count;
    explicit Alive(int* c) : count(c) { ++*count; }
    ~Alive() { --*count; }
};

engine::Routine ticker(int* steps, int* alive) {
    Alive a(alive);
    for (;;) {
        ++*steps;
        co_await engine::nextFrame();
    }
}

// Stops every routine of its component at step `stopAt`, then tries to go on.
engine::Routine stopper(Host* host, int stopAt, int* steps, int* after, int* alive) {
    Alive a(alive);
    for (;;) {
        if (++*steps == stopAt) {
            host->stopAllRoutines();
            co_await engine::nextFrame();
            ++*after;  // must never run
        }
        co_await engine::nextFrame();
    }
}

struct RoutineWorld {
    engine::World world;
    engine::SceneObject* obj = world.createObject("Obj");
    Host* host = obj->addComponent<Host>();
    Host* other = obj->addComponent<Host>();
};

}  // namespace

TEST(ComponentRoutines, StopAllFromInsideEndsEveryRoutineOfThatComponentOnly) {
    struct Case {
        const char* name;
        int stopAt;  // 1: inside the starting call
        bool stopperFirst;
    };
    const Case cases[] = {
        {"in the first step", 1, false}, {"later, stopper last", 3, false}, {"later, stopper first", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineWorld w;
        int tickSteps = 0, otherSteps = 0, stopSteps = 0, after = 0, alive = 0;
        if (c.stopperFirst) w.host->startRoutine(stopper(w.host, c.stopAt, &stopSteps, &after, &alive));
        w.host->startRoutine(ticker(&tickSteps, &alive));
        w.other->startRoutine(ticker(&otherSteps, &alive));
        if (!c.stopperFirst) w.host->startRoutine(stopper(w.host, c.stopAt, &stopSteps, &after, &alive));
        for (int i = 0; i < 6; ++i) w.world.step(0.1f);
        EXPECT_EQ(stopSteps, c.stopAt);
        EXPECT_EQ(after, 0);
        EXPECT_EQ(alive, 1);  // only the other component's routine is left
        EXPECT_EQ(w.world.routines().count(), 1);
        EXPECT_EQ(otherSteps, 1 + 6);  // first step in the call (between frames); then one per frame
        const int ticks = tickSteps;
        w.world.step(0.1f);
        EXPECT_EQ(tickSteps, ticks);
    }
}

TEST(ComponentRoutines, StopAllFromOutsideDestroysTheFrames) {
    RoutineWorld w;
    int steps = 0, alive = 0;
    w.host->startRoutine(ticker(&steps, &alive));
    w.host->startRoutine(ticker(&steps, &alive));
    EXPECT_EQ(alive, 2);
    w.world.step(0.1f);
    w.host->stopAllRoutines();
    EXPECT_EQ(alive, 0);
    const int s = steps;
    w.world.step(0.1f);
    EXPECT_EQ(steps, s);
}

TEST(ComponentRoutines, DestroyingTheComponentStopsItsRoutines) {
    RoutineWorld w;
    int steps = 0, alive = 0;
    w.host->startRoutine(ticker(&steps, &alive));
    w.world.destroy(w.host);
    w.world.step(0.1f);
    EXPECT_EQ(alive, 0);
}
