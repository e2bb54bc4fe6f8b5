#include "game/scripts/SpringPlatform.h"

#include <gtest/gtest.h>

#include "engine/World.h"
#include "tests/game/scripts/ScriptTestSupport.h"

using engine::Vec3;
using game::QuadraticCurve;
using game::SpringPlatform;

namespace {

// A curve from A (0,0,0) over Control (5,10,0) to B (10,0,0) and a platform on it. Frames of
// 0.25 s after one warm-up frame, so the smoothed frame time is exactly 0.25.
struct PlatformWorld {
    engine::World world;
    engine::SceneObject* path = world.createObject("Path");
    engine::SceneObject* a = world.createObject("A");
    engine::SceneObject* b = world.createObject("B");
    engine::SceneObject* control = world.createObject("Control");
    engine::SceneObject* deck = world.createObject("Deck");
    QuadraticCurve* curve = path->addComponent<QuadraticCurve>();
    SpringPlatform* platform = deck->addComponent<SpringPlatform>();
    float dt = 0.25f;

    PlatformWorld() {
        control->transform().setPosition(Vec3(5, 10, 0));
        b->transform().setPosition(Vec3(10, 0, 0));
        curve->A = a;
        curve->B = b;
        curve->Control = control;
        platform->curve = curve;
        platform->speed = 1;
        deck->transform().setPosition(Vec3(0, -3, 0));
        world.step(dt);
    }
    Vec3 pos() const { return deck->transform().position(); }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // Starts MovePlatform by name, as a scene does.
    void start() { script_tests::operation("SpringPlatform", "MovePlatform")->invoke(*platform, {}); }
    int routines() { return world.routines().count(); }
};

void expectNear(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// A routine of the platform's component that counts its steps.
engine::Routine counting(int* steps) {
    for (;;) {
        ++*steps;
        co_await engine::nextFrame();
    }
}

}  // namespace

TEST(SpringPlatform, DefaultsFieldsAndOperations) {
    SpringPlatform p;
    EXPECT_FALSE(p.curve);
    EXPECT_EQ(p.speed, 0.0f);
    EXPECT_FALSE(p.target);
    EXPECT_FALSE(p.isDone);
    EXPECT_EQ(p.reachedSampleTime(), 0.0f);
    EXPECT_EQ(script_tests::fieldNames(p), (std::vector<std::string>{"curve", "speed", "target", "isDone"}));
    const fsm::Operation* move = script_tests::operation("SpringPlatform", "MovePlatform");
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->isRoutine);
    const fsm::Operation* stop = script_tests::operation("SpringPlatform", "StopCoroutine");
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->isRoutine);
}

TEST(SpringPlatform, TravelsAndCompletesOneFrameAfterReachingTheEnd) {
    PlatformWorld w;
    w.platform->speed = 1.2f;  // 0.3 per frame: 0.3, 0.6, 0.9, then 1.2 lands on B exactly
    w.start();                 // the first step runs inside the call
    EXPECT_EQ(w.routines(), 1);
    EXPECT_NEAR(w.platform->reachedSampleTime(), 0.3f, 1e-6f);
    expectNear(w.pos(), w.curve->evaluate(0.3f));

    // Started between frames: the next step runs in the frame about to run, then one per frame.
    w.frame();
    EXPECT_NEAR(w.platform->reachedSampleTime(), 0.6f, 1e-6f);
    w.frame();
    EXPECT_NEAR(w.platform->reachedSampleTime(), 0.9f, 1e-6f);
    w.frame();
    EXPECT_EQ(w.pos(), Vec3(10, 0, 0));  // clamped onto B
    EXPECT_FALSE(w.platform->isDone);
    EXPECT_EQ(w.routines(), 1);

    w.frame();  // the next step finds 1 or more and ends
    EXPECT_TRUE(w.platform->isDone);
    EXPECT_EQ(w.platform->reachedSampleTime(), 0.0f);
    EXPECT_EQ(w.routines(), 0);
    EXPECT_EQ(w.pos(), Vec3(10, 0, 0));
    EXPECT_TRUE(w.world.log().entries().empty());
}

TEST(SpringPlatform, SpeedZeroStaysOnTheStartPointEveryFrame) {
    PlatformWorld w;
    w.platform->speed = 0;
    w.start();
    EXPECT_EQ(w.pos(), Vec3(0, 0, 0));
    for (int i = 0; i < 50; ++i) {
        w.a->transform().setPosition(Vec3(0, 0, static_cast<float>(i)));  // the start point moves
        w.frame();
        ASSERT_EQ(w.pos(), Vec3(0, 0, static_cast<float>(i)));
    }
    EXPECT_FALSE(w.platform->isDone);
    EXPECT_EQ(w.routines(), 1);
    w.platform->StopCoroutine();
    EXPECT_TRUE(w.platform->isDone);
    EXPECT_EQ(w.routines(), 0);
}

TEST(SpringPlatform, TwoRoutinesAdvanceTogetherAndTheFirstToFinishStopsBoth) {
    PlatformWorld w;
    w.platform->speed = 0.5f;  // 0.125 per step
    w.start();
    w.start();
    EXPECT_EQ(w.platform->reachedSampleTime(), 0.25f);
    EXPECT_EQ(w.routines(), 2);
    w.frame();  // both step in the frame after the starting calls
    EXPECT_EQ(w.platform->reachedSampleTime(), 0.5f);
    w.frame();  // 0.625, 0.75
    w.frame();  // 0.875, then the second routine reaches 1 and puts the platform on B
    EXPECT_EQ(w.platform->reachedSampleTime(), 1.0f);
    EXPECT_EQ(w.pos(), Vec3(10, 0, 0));
    EXPECT_FALSE(w.platform->isDone);
    EXPECT_EQ(w.routines(), 2);
    w.frame();  // the first routine finds 1 and stops both
    EXPECT_TRUE(w.platform->isDone);
    EXPECT_EQ(w.routines(), 0);
    EXPECT_EQ(w.platform->reachedSampleTime(), 0.0f);
    w.frame(2);
    EXPECT_EQ(w.platform->reachedSampleTime(), 0.0f);  // nothing runs on
}

TEST(SpringPlatform, StopCoroutineStopsEveryRoutineOfTheComponent) {
    PlatformWorld w;
    int steps = 0;
    w.platform->startRoutine(counting(&steps));
    w.start();
    w.frame(3);
    const float reached = w.platform->reachedSampleTime();
    EXPECT_GT(reached, 0.0f);
    const int countedSteps = steps;
    script_tests::operation("SpringPlatform", "StopCoroutine")->invoke(*w.platform, {});
    EXPECT_TRUE(w.platform->isDone);
    EXPECT_EQ(w.platform->reachedSampleTime(), 0.0f);
    EXPECT_EQ(w.routines(), 0);
    const Vec3 where = w.pos();
    w.frame(3);
    EXPECT_EQ(steps, countedSteps);
    EXPECT_EQ(w.pos(), where);
    // A new start begins at the curve's start again; isDone stays true (never reset here).
    w.start();
    EXPECT_NEAR(w.platform->reachedSampleTime(), 0.25f, 1e-6f);
    EXPECT_TRUE(w.platform->isDone);
}

TEST(SpringPlatform, OtherStopsKeepTheParameterAndAStartAtTheEndCompletesAtOnce) {
    PlatformWorld w;
    w.platform->speed = 2;  // 0.5 per step
    w.start();
    w.frame();  // 1.0: on B, not yet done
    ASSERT_EQ(w.pos(), Vec3(10, 0, 0));
    w.platform->stopAllRoutines();  // not StopCoroutine: the parameter is kept
    EXPECT_FALSE(w.platform->isDone);
    EXPECT_EQ(w.platform->reachedSampleTime(), 1.0f);

    w.deck->transform().setPosition(Vec3(0, 5, 0));
    w.start();  // first step finds 1 or more: completes without moving
    EXPECT_TRUE(w.platform->isDone);
    EXPECT_EQ(w.platform->reachedSampleTime(), 0.0f);
    EXPECT_EQ(w.pos(), Vec3(0, 5, 0));
    EXPECT_EQ(w.routines(), 0);
}

TEST(SpringPlatform, InterruptedMotionContinuesWhereItStopped) {
    PlatformWorld w;
    w.start();                 // 0.25
    w.deck->setActive(false);  // deactivation stops the routine
    w.frame();
    EXPECT_EQ(w.routines(), 0);
    w.deck->setActive(true);
    w.start();  // continues: 0.5
    EXPECT_NEAR(w.platform->reachedSampleTime(), 0.5f, 1e-6f);
    expectNear(w.pos(), w.curve->evaluate(0.5f));
}

TEST(SpringPlatform, UsesTheSmoothedFrameTime) {
    PlatformWorld w;
    w.start();    // 0.25 with smoothed 0.25
    w.dt = 0.5f;  // the frame time jumps; the smoothed time follows slowly
    w.frame();
    const float smooth = w.world.time().smoothDeltaTime();
    EXPECT_NEAR(smooth, 0.25f * 0.8f + 0.5f * 0.2f, 1e-6f);
    EXPECT_NEAR(w.platform->reachedSampleTime(), 0.25f + smooth, 1e-6f);
}

TEST(SpringPlatform, WithoutCurveWarnsAndStays) {
    PlatformWorld w;
    w.platform->curve = nullptr;
    w.start();
    w.frame(3);
    EXPECT_EQ(w.pos(), Vec3(0, -3, 0));
    EXPECT_FALSE(w.platform->isDone);
    EXPECT_EQ(w.routines(), 0);
    ASSERT_EQ(w.world.log().entries().size(), 1u);
    EXPECT_EQ(w.world.log().entries()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(w.world.log().entries()[0].text, "SpringPlatform on \"Deck\" has no curve; it does not move");
}

TEST(SpringPlatform, CurveDestroyedDuringTheMotionStopsIt) {
    PlatformWorld w;
    w.start();
    w.frame(2);
    w.world.destroy(w.path);
    w.frame();  // the curve goes at the end of this frame; its routine step still used it
    const Vec3 where = w.pos();
    const float reached = w.platform->reachedSampleTime();
    w.frame(3);
    EXPECT_EQ(w.pos(), where);
    EXPECT_EQ(w.platform->reachedSampleTime(), reached);
    EXPECT_EQ(w.routines(), 0);
    EXPECT_TRUE(w.world.log().contains("SpringPlatform on \"Deck\" has no curve; it does not move"));
}
