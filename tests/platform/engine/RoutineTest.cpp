// Routines: waits for a frame, scaled seconds and real seconds, and safe stops from inside.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/World.h"

namespace {

// Holds the routines under test. Each one writes to the journal as it runs, often with the frame
// count, so a test can compare what ran, in which order and in which frame.
class Host : public engine::Component {
public:
    const char* typeName() const override { return "Host"; }
    std::vector<std::string> journal;
    // Set by the test from the result of startRoutine. The first part of a routine has already run
    // by then, so the routine can use this only after its first wait.
    engine::RoutineId self;

    // Writes n steps with one wait after each, then the closing entry. With n = 2 that makes three
    // parts: step 0, step 1 and done.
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
        // Stopping does not cut off code that is already running. The routine goes on to its next
        // wait and is not resumed from there, so "never" stays out of the journal.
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
    // The name is taken by value because the coroutine outlives the call that made it; its own
    // copy lives in the coroutine frame, where a reference to the caller's temporary would dangle.
    engine::Routine forever(std::string name) {
        for (;;) {
            journal.push_back(name);
            co_await engine::nextFrame();
        }
    }
};

// A world with one started host. After construction frame 0 is over, the frame count reads 1 and
// the clock 0.1, which the expected journals count from.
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
    // The first part of the routine runs inside this call, up to its first wait, so the journal
    // has an entry before another step is made.
    const engine::RoutineId id = r.host->startRoutine(r.host->frames(2));
    EXPECT_TRUE(id);
    EXPECT_EQ(r.host->journal, (std::vector<std::string>{"step 0 @1"}));
    r.w.step(0.1f);  // frame 1: started between frames 0 and 1, the routine goes on in it
    r.w.step(0.1f);
    r.w.step(0.1f);
    EXPECT_EQ(r.host->journal, (std::vector<std::string>{"step 0 @1", "step 1 @1", "done @2"}));
    EXPECT_FALSE(r.w.routines().running(id));
}

namespace {

// Where a routine is started: between frames (a script step), from work on the main-thread queue
// (taken at the start of the next frame, before its clocks advance), or inside a frame (an update).
enum class Route { BetweenFrames, MainThreadQueue, InsideFrame };

// Starts a routine from its update, once, when asked to.
class Starter : public engine::Component {
public:
    const char* typeName() const override { return "Starter"; }
    std::function<void()> startNow;
    void update() override {
        // Empties the member before calling what it held, so later updates find nothing to start
        // and the routine begins only once.
        if (startNow) std::exchange(startNow, nullptr)();
    }
};

// On return the routine has started, except by way of the queue, where it starts in the next step.
// What `start` captures by reference must therefore live beyond this call. The InsideFrame route
// has also used up frame 1 already.
void startBy(Route route, Rig& r, std::function<void()> start) {
    switch (route) {
        case Route::BetweenFrames:
            start();
            break;
        case Route::MainThreadQueue:
            r.w.mainThread().post(std::move(start));
            break;
        case Route::InsideFrame:
            r.w.createObject("S")->addComponent<Starter>()->startNow = std::move(start);
            r.w.step(0.1f);  // frame 1 starts the new component, whose update starts the routine
            break;
    }
}

}  // namespace

TEST(Routine, WaitsCountFromTheClockReadingAtWhichTheyBegan) {
    struct Case {
        const char* name;
        Route route;
        float timeScale;
        bool real;
        double seconds;
        const char* done;
    };
    // Frames are 0.1 s and frame 0 has run (clock 0.1). Between frames and from the queue the wait
    // counts from 0.1; inside a frame the routine starts in frame 1, at 0.2.
    const std::vector<Case> cases = {
        {"between frames: 0.25 s are due at 0.35, in frame 3 (0.4)", Route::BetweenFrames, 1.0f, false, 0.25,
         "done @3"},
        {"queued work: the same", Route::MainThreadQueue, 1.0f, false, 0.25, "done @3"},
        {"inside frame 1: due at 0.45, in frame 4 (0.5)", Route::InsideFrame, 1.0f, false, 0.25, "done @4"},
        {"a wait that ends on a frame's time completes in that frame", Route::BetweenFrames, 1.0f, false, 0.3,
         "done @3"},
        {"the same inside a frame", Route::InsideFrame, 1.0f, false, 0.3, "done @4"},
        {"scale 0.5: 0.05 s a frame, 0.25 s after five frames", Route::BetweenFrames, 0.5f, false, 0.25, "done @5"},
        {"scale 0.5 from the queue", Route::MainThreadQueue, 0.5f, false, 0.25, "done @5"},
        {"real seconds at scale 0", Route::BetweenFrames, 0.0f, true, 0.25, "done @3"},
        {"real seconds at scale 0 from the queue", Route::MainThreadQueue, 0.0f, true, 0.25, "done @3"},
        {"real seconds at scale 0 inside a frame", Route::InsideFrame, 0.0f, true, 0.25, "done @4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        // Set after Rig has run frame 0 at scale 1, so the clock reads 0.1 whatever the case. At
        // scale 0.5 the following frames read 0.15, 0.2, 0.25, 0.3 and 0.35, which is why a wait
        // of 0.25 begun at 0.1 ends in frame 5.
        r.w.time().setTimeScale(c.timeScale);
        startBy(c.route, r, [&r, &c] { r.host->startRoutine(r.host->seconds(c.seconds, c.real)); });
        // Ten steps go past the latest expected end, frame 5, and leave room for a wrong extra
        // entry to appear.
        for (int i = 0; i < 10; ++i) r.w.step(0.1f);
        EXPECT_EQ(r.host->journal, (std::vector<std::string>{"start", c.done}));
    }
    // Scaled seconds never pass at time scale 0.
    Rig r;
    r.w.time().setTimeScale(0.0f);
    r.host->startRoutine(r.host->seconds(0.05, false));
    // Two real seconds pass against a wait of 0.05, so a wait that used the real clock by mistake
    // would end in the first of these frames.
    for (int i = 0; i < 20; ++i) r.w.step(0.1f);
    EXPECT_EQ(r.host->journal, (std::vector<std::string>{"start"}));
}

// Between frames the count already shows the frame to come, so a routine started there logs @1
// twice: once at the start and once when frame 1 resumes it. Started inside frame 1 it must wait
// for frame 2, or it would take two steps in one frame.
TEST(Routine, ANextFrameWaitGoesOnInTheFrameAfterTheOneTheClocksShow) {
    struct Case {
        const char* name;
        Route route;
        std::vector<std::string> journal;
    };
    const std::vector<Case> cases = {
        {"between frames 0 and 1: frame 1", Route::BetweenFrames, {"step 0 @1", "step 1 @1", "done @2"}},
        {"queued before frame 1: frame 1", Route::MainThreadQueue, {"step 0 @1", "step 1 @1", "done @2"}},
        {"inside frame 1: frame 2", Route::InsideFrame, {"step 0 @1", "step 1 @2", "done @3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        startBy(c.route, r, [&r] { r.host->startRoutine(r.host->frames(2)); });
        for (int i = 0; i < 5; ++i) r.w.step(0.1f);
        EXPECT_EQ(r.host->journal, c.journal);
    }
}

TEST(Routine, StopFromInsideItsOwnStep) {
    Rig r;
    // The first part, which writes "a", runs before the assignment. The second part runs in the
    // next step and by then finds its own id in `self`.
    r.host->self = r.host->startRoutine(r.host->stopsItself());
    for (int i = 0; i < 4; ++i) r.w.step(0.1f);
    EXPECT_EQ(r.host->journal, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(r.w.routines().running(r.host->self));
    // A stopped routine has to leave the scheduler's list, not merely be skipped in it.
    EXPECT_EQ(r.w.routines().count(), 0);
}

TEST(Routine, StopAllRoutinesFromInsideARoutine) {
    Rig r;
    // Routines are resumed in the order they were started, so this one has its turn before the
    // stop and the third would have its turn after it.
    r.host->startRoutine(r.host->forever("before"));
    r.host->startRoutine(r.host->stopsAll());
    r.host->startRoutine(r.host->forever("after"));
    // Drops the entries written while starting, since each routine has already run up to its first
    // wait.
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
        // The host goes away with its object in the next step, so from here on the test asks only
        // the world and no longer touches r.host.
        if (destroy) r.w.destroy(&r.host->gameObject());
        else r.host->gameObject().setActive(false);
        r.w.step(0.1f);
        r.w.step(0.1f);
        EXPECT_EQ(r.w.routines().count(), 0);
    }
}
