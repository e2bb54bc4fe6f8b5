// Routines: waits for a frame, scaled seconds and real seconds, and safe stops from inside.
#include <gtest/gtest.h>

#include "engine/World.h"

namespace {

class Host : public engine::Component {
public:
    const char* typeName() const override { return "Host"; }
    std::vector<std::string> journal;
    engine::RoutineId self;

    engine::Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            journal.push_back("step " + std::to_string(i) + " @" + std::to_string(world().time().frameCount()));
            co_await engine::nextFrame();
        }
        journal.push_back("done @" + std::to_string(world().time().frameCount()));
    }
    engine::Routine seconds(double s, bool real) {
        journal.push_back("start");
        if (real) co_await engine::waitRealSeconds(s);
        else co_await engine::waitSeconds(s);
        journal.push_back("done @" + std::to_string(world().time().frameCount()));
    }
    engine::Routine stopsItself() {
        journal.push_back("a");
        co_await engine::nextFrame();
        journal.push_back("b");
        stopRoutine(self);
        co_await engine::nextFrame();
        journal.push_back("never");
    }
    engine::Routine stopsAll() {
        journal.push_back("x");
        co_await engine::nextFrame();
        stopAllRoutines();
        journal.push_back("after stopAll");
        co_await engine::nextFrame();
        journal.push_back("never");
    }
    engine::Routine forever(std::string name) {
        for (;;) {
            journal.push_back(name);
            co_await engine::nextFrame();
        }
    }
};

struct Rig {
    engine::World w;
    Host* host;
    Rig() {
        host = w.createObject("H")->addComponent<Host>();
        w.step(0.1f);  // frame 0: the host starts
    }
};

}  // namespace

TEST(Routine, FirstStepInsideStartThenOncePerFrame) {
    Rig r;
    const engine::RoutineId id = r.host->startRoutine(r.host->frames(2));
    EXPECT_TRUE(id);
    EXPECT_EQ(r.host->journal, (std::vector<std::string>{"step 0 @1"}));
    r.w.step(0.1f);  // frame 1: the routine waits for the next frame
    r.w.step(0.1f);
    r.w.step(0.1f);
    EXPECT_EQ(r.host->journal, (std::vector<std::string>{"step 0 @1", "step 1 @2", "done @3"}));
    EXPECT_FALSE(r.w.routines().running(id));
}

TEST(Routine, ScaledAndRealSeconds) {
    struct Case {
        const char* name;
        float timeScale;
        bool real;
        double seconds;
        const char* done;
    };
    // Frames are 0.1 s; started between frames 0 and 1, counting from frame 2.
    const std::vector<Case> cases = {
        {"scaled, scale 1", 1.0f, false, 0.25, "done @4"},
        {"scaled, scale 0.5", 0.5f, false, 0.25, "done @6"},
        {"real, scale 0", 0.0f, true, 0.25, "done @4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.w.time().setTimeScale(c.timeScale);
        r.host->startRoutine(r.host->seconds(c.seconds, c.real));
        for (int i = 0; i < 8; ++i) r.w.step(0.1f);
        EXPECT_EQ(r.host->journal, (std::vector<std::string>{"start", c.done}));
    }
    // Scaled seconds never pass at time scale 0.
    Rig r;
    r.w.time().setTimeScale(0.0f);
    r.host->startRoutine(r.host->seconds(0.05, false));
    for (int i = 0; i < 20; ++i) r.w.step(0.1f);
    EXPECT_EQ(r.host->journal, (std::vector<std::string>{"start"}));
}

TEST(Routine, StopFromInsideItsOwnStep) {
    Rig r;
    r.host->self = r.host->startRoutine(r.host->stopsItself());
    for (int i = 0; i < 4; ++i) r.w.step(0.1f);
    EXPECT_EQ(r.host->journal, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(r.w.routines().running(r.host->self));
    EXPECT_EQ(r.w.routines().count(), 0);
}

TEST(Routine, StopAllRoutinesFromInsideARoutine) {
    Rig r;
    r.host->startRoutine(r.host->forever("before"));
    r.host->startRoutine(r.host->stopsAll());
    r.host->startRoutine(r.host->forever("after"));
    r.host->journal.clear();
    for (int i = 0; i < 4; ++i) r.w.step(0.1f);
    // In the frame of the stop, the routine before it has run; nothing runs afterwards.
    EXPECT_EQ(r.host->journal, (std::vector<std::string>{"before", "after stopAll"}));
    EXPECT_EQ(r.w.routines().count(), 0);
}

TEST(Routine, EndsWithItsComponentOrWhenTheObjectIsDeactivated) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        Rig r;
        r.host->startRoutine(r.host->forever("tick"));
        r.w.step(0.1f);
        if (destroy) r.w.destroy(&r.host->gameObject());
        else r.host->gameObject().setActive(false);
        r.w.step(0.1f);
        r.w.step(0.1f);
        EXPECT_EQ(r.w.routines().count(), 0);
    }
}
