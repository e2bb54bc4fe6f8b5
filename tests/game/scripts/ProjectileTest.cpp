#include "game/scripts/Projectile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/World.h"
#include "tests/game/scripts/ScriptTestSupport.h"

using engine::Vec3;
using game::Projectile;

namespace {

void expectNear(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// A projectile at the origin facing +Z and a target object; frames of 0.1 s.
struct ProjectileWorld {
    engine::World world;
    engine::SceneObject* shot = world.createObject("Shot");
    engine::SceneObject* goal = world.createObject("Goal");
    Projectile* p = shot->addComponent<Projectile>();
    float dt = 0.1f;

    Vec3 pos() const { return shot->transform().position(); }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

}  // namespace

TEST(Projectile, DefaultsAndFieldsInOrder) {
    ProjectileWorld w;
    EXPECT_EQ(w.p->speed, 5.0f);
    EXPECT_EQ(w.p->stopTrackingDistance, 2.0f);
    EXPECT_EQ(w.p->accuracy, 1.0f);
    EXPECT_EQ(w.p->maxTurnDotProduct, 0.8f);
    EXPECT_FALSE(w.p->target);
    EXPECT_FALSE(w.p->tracking());
    EXPECT_TRUE(w.p->flyingForward());
    EXPECT_EQ(script_tests::fieldNames(*w.p),
              (std::vector<std::string>{"target", "speed", "stopTrackingDistance", "accuracy", "maxTurnDotProduct"}));
    for (const char* op : {"ActivateProjectile", "ActivateProjectile2", "GoBack"})
        EXPECT_NE(script_tests::operation("Projectile", op), nullptr) << op;
}

TEST(Projectile, StaysBeforeFirstActivation) {
    ProjectileWorld w;
    w.shot->transform().setPosition(Vec3(1, 2, 3));
    w.shot->transform().setEulerAngles(Vec3(0, 30, 0));
    const engine::Quat before = w.shot->transform().rotation();
    w.frame(10);
    EXPECT_EQ(w.pos(), Vec3(1, 2, 3));
    EXPECT_EQ(w.shot->transform().rotation(), before);
}

TEST(Projectile, StraightFlightAlongForward) {
    ProjectileWorld w;
    w.shot->transform().setEulerAngles(Vec3(0, 90, 0));  // forward is +X
    w.p->target = w.goal;                                // not used by a straight launch
    w.goal->transform().setPosition(Vec3(0, 0, 50));
    w.p->ActivateProjectile2();
    EXPECT_FALSE(w.p->tracking());
    w.frame(10);  // 1 s at 5 units/s
    expectNear(w.pos(), Vec3(5, 0, 0));
    expectNear(w.shot->transform().forward(), Vec3(1, 0, 0));
    EXPECT_EQ(w.p->target.get(), w.goal);
}

TEST(Projectile, OperationsCallableByName) {
    ProjectileWorld w;
    w.goal->transform().setPosition(Vec3(10, 0, 0));
    const fsm::Value arg = fsm::ObjectRef(w.goal);
    script_tests::operation("Projectile", "ActivateProjectile")->invoke(*w.p, std::span<const fsm::Value>(&arg, 1));
    EXPECT_EQ(w.p->target.get(), w.goal);
    EXPECT_TRUE(w.p->tracking());
    expectNear(w.p->currentTrackingDirection(), Vec3(1, 0, 0));
    script_tests::operation("Projectile", "GoBack")->invoke(*w.p, {});
    EXPECT_FALSE(w.p->flyingForward());
}

// Launched along +Z without a target, then a target appears at right angles (+X): one frame of
// blending with each accuracy.
TEST(Projectile, HomingBlendByAccuracy) {
    struct Case {
        float accuracy;
        Vec3 direction;  // after one frame
    };
    const float h = 0.5f;
    const Case cases[] = {
        {1.0f, {1, 0, 0}}, {0.5f, {h, 0, h}}, {0.0f, {0, 0, 1}}, {-3.0f, {0, 0, 1}}, {7.0f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accuracy);
        ProjectileWorld w;
        w.p->accuracy = c.accuracy;
        w.p->ActivateProjectile(nullptr);
        w.goal->transform().setPosition(Vec3(20, 0, 0));
        w.p->target = w.goal;
        w.frame();
        EXPECT_TRUE(w.p->tracking());
        expectNear(w.p->currentTrackingDirection(), c.direction);
        // The unnormalised direction scales the distance covered (0.707 of speed * dt at 0.5).
        const float covered = glm::length(w.pos());
        EXPECT_NEAR(covered, glm::length(c.direction) * 5.0f * w.dt, 1e-5f);
        expectNear(w.pos(), c.direction * 5.0f * w.dt);
        // Faces along the direction after the move.
        expectNear(w.shot->transform().forward(), glm::normalize(c.direction));
    }
}

TEST(Projectile, AccuracyOneFollowsUnitDirectionEveryFrame) {
    ProjectileWorld w;
    w.p->maxTurnDotProduct = -2.0f;  // never ends by turning
    w.p->stopTrackingDistance = 0.5f;
    w.goal->transform().setPosition(Vec3(0, 0, 30));
    w.p->ActivateProjectile(w.goal);
    for (int i = 0; i < 20; ++i) {
        // The target moves sideways; the direction is the unit direction from the frame's start.
        w.goal->transform().setPosition(Vec3(std::sin(i * 0.3f) * 10.0f, 0, 30));
        const Vec3 expected = engine::normalize(w.goal->transform().position() - w.pos());
        w.frame();
        ASSERT_TRUE(w.p->tracking()) << i;
        expectNear(w.p->currentTrackingDirection(), expected, 1e-5f);
        EXPECT_NEAR(glm::length(w.p->currentTrackingDirection()), 1.0f, 1e-5f);
    }
}

TEST(Projectile, AccuracyZeroEndsOnlyByDistance) {
    ProjectileWorld w;
    w.p->accuracy = 0;
    w.goal->transform().setPosition(Vec3(0, 0, 3.5f));
    w.p->ActivateProjectile(w.goal);
    w.goal->transform().setPosition(Vec3(1, 0, 4));  // moves aside; the direction stays +Z
    w.frame(4);                                      // checks at z 0 .. 1.5: distances 4.12 .. 2.69
    EXPECT_TRUE(w.p->tracking());
    expectNear(w.p->currentTrackingDirection(), Vec3(0, 0, 1));
    w.frame();  // check at z 2.0: distance 2.24, still on
    EXPECT_TRUE(w.p->tracking());
    w.frame();  // check at z 2.5: distance 1.80 < 2, ends
    EXPECT_FALSE(w.p->tracking());
    expectNear(w.p->storedDirection(), Vec3(0, 0, 1));
}

// The distance test is strict: exactly at stopTrackingDistance homing goes on.
TEST(Projectile, DistanceCheckIsStrict) {
    struct Case {
        float distance;
        bool stillTracking;
    };
    const Case cases[] = {{2.0f, true}, {std::nextafter(2.0f, 0.0f), false}, {2.5f, true}, {0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ProjectileWorld w;
        w.p->speed = 0;  // nothing moves, so the distance stays exact
        w.goal->transform().setPosition(Vec3(0, 0, c.distance));
        w.p->ActivateProjectile(w.goal);
        w.frame();
        EXPECT_EQ(w.p->tracking(), c.stillTracking);
    }
}

// The turn test is strict and compares the total turn since launch, before the frame's blend.
TEST(Projectile, TurnCheckIsStrict) {
    struct Case {
        float maxTurn;
        bool stillTracking;
    };
    const Case cases[] = {{0.8f, true}, {std::nextafter(0.8f, 1.0f), false}, {0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxTurn);
        ProjectileWorld w;
        w.p->speed = 0;
        w.p->maxTurnDotProduct = c.maxTurn;
        w.p->ActivateProjectile(nullptr);                // launch direction +Z
        w.goal->transform().setPosition(Vec3(6, 0, 8));  // unit direction (0.6, 0, 0.8)
        w.p->target = w.goal;
        w.frame();  // blend: direction becomes (0.6, 0, 0.8), dot with launch 0.8
        ASSERT_TRUE(w.p->tracking());
        EXPECT_EQ(glm::dot(w.p->currentTrackingDirection(), w.p->storedDirection()), 0.8f);
        w.frame();  // the check sees dot 0.8
        EXPECT_EQ(w.p->tracking(), c.stillTracking);
        if (!c.stillTracking) expectNear(w.p->storedDirection(), Vec3(0.6f, 0, 0.8f));
    }
}

TEST(Projectile, DefaultTurnLimitLetsTheLastFrameOvershoot) {
    ProjectileWorld w;
    w.p->accuracy = 0.2f;
    w.p->speed = 0;
    w.p->ActivateProjectile(nullptr);
    w.goal->transform().setPosition(Vec3(100, 0, 0));
    w.p->target = w.goal;
    int frames = 0;
    float lastDotBeforeEnd = 1;
    while (w.p->tracking() && frames < 100) {
        const Vec3 d = w.p->currentTrackingDirection();
        lastDotBeforeEnd = glm::dot(d, w.p->storedDirection());
        w.frame();
        ++frames;
    }
    ASSERT_FALSE(w.p->tracking());
    // Ended by the first check that saw the dot below 0.8; the blend before it crossed the limit.
    EXPECT_LT(lastDotBeforeEnd, 0.8f);
    const Vec3 last = w.p->storedDirection();
    EXPECT_LT(glm::dot(last, Vec3(0, 0, 1)), 0.8f);
    // Keeps that direction from then on.
    w.frame(5);
    EXPECT_EQ(w.p->currentTrackingDirection(), last);
}

TEST(Projectile, TargetDestroyedThenReassigned) {
    ProjectileWorld w;
    w.p->maxTurnDotProduct = -2.0f;
    w.goal->transform().setPosition(Vec3(0, 0, 40));
    w.p->ActivateProjectile(w.goal);
    w.goal->transform().setPosition(Vec3(10, 0, 40));
    w.frame();
    const Vec3 kept = w.p->currentTrackingDirection();
    EXPECT_GT(kept.x, 0.0f);
    w.world.destroy(w.goal);
    w.frame();  // destruction completes at the end of this frame; the target still steered it
    const Vec3 afterLastSteer = w.p->currentTrackingDirection();
    ASSERT_FALSE(w.p->target);
    const Vec3 before = w.pos();
    w.frame(3);
    EXPECT_TRUE(w.p->tracking());  // absent target: no checks, homing stays on
    EXPECT_EQ(w.p->currentTrackingDirection(), afterLastSteer);
    expectNear(w.pos(), before + afterLastSteer * 5.0f * w.dt * 3.0f);

    engine::SceneObject* other = w.world.createObject("Other");
    other->transform().setPosition(w.pos() + Vec3(-30, 0, 0));
    w.p->target = other;
    const Vec3 toOther = engine::normalize(other->transform().position() - w.pos());
    w.frame();
    expectNear(w.p->currentTrackingDirection(), toOther);
}

TEST(Projectile, NoTargetFliesForwardWithHomingOnUntilOneIsSet) {
    ProjectileWorld w;
    w.shot->transform().setEulerAngles(Vec3(0, -90, 0));  // forward is -X
    w.p->ActivateProjectile(nullptr);
    EXPECT_TRUE(w.p->tracking());
    w.frame(4);
    expectNear(w.pos(), Vec3(-2, 0, 0));
    w.goal->transform().setPosition(Vec3(-2, 0, 10));
    w.p->target = w.goal;
    w.frame();
    expectNear(w.p->currentTrackingDirection(), Vec3(0, 0, 1));  // accuracy 1: straight at it
}

TEST(Projectile, GoBackDuringHomingUsesTheLaunchDirection) {
    ProjectileWorld w;
    w.p->maxTurnDotProduct = -2.0f;
    w.p->ActivateProjectile(nullptr);  // launch +Z
    w.goal->transform().setPosition(Vec3(30, 0, 0));
    w.p->target = w.goal;
    w.frame();  // now heading +X
    const Vec3 at = w.pos();
    const engine::Quat facing = w.shot->transform().rotation();
    w.p->GoBack();
    EXPECT_FALSE(w.p->tracking());
    EXPECT_FALSE(w.p->flyingForward());
    w.frame(2);
    expectNear(w.pos(), at - Vec3(0, 0, 1) * 5.0f * w.dt * 2.0f);
    EXPECT_EQ(w.shot->transform().rotation(), facing);  // facing untouched while returning
}

TEST(Projectile, GoBackAfterHomingUsesTheFinalDirection) {
    ProjectileWorld w;
    w.p->speed = 0;
    w.p->maxTurnDotProduct = 0.9f;
    w.p->ActivateProjectile(nullptr);
    w.goal->transform().setPosition(Vec3(6, 0, 8));
    w.p->target = w.goal;
    w.frame(2);  // blend to (0.6, 0, 0.8), then the turn check ends homing
    ASSERT_FALSE(w.p->tracking());
    w.p->speed = 5;
    w.p->GoBack();
    w.frame();
    expectNear(w.pos(), -Vec3(0.6f, 0, 0.8f) * 5.0f * w.dt);
    // A new launch flies forward again.
    w.p->ActivateProjectile2();
    EXPECT_TRUE(w.p->flyingForward());
}

TEST(Projectile, TargetAtOwnPositionEndsHomingAndStays) {
    ProjectileWorld w;
    w.shot->transform().setPosition(Vec3(3, 0, 3));
    w.goal->transform().setPosition(Vec3(3, 0, 3));
    const engine::Quat facing = w.shot->transform().rotation();
    w.p->ActivateProjectile(w.goal);
    EXPECT_EQ(w.p->currentTrackingDirection(), Vec3(0.0f));
    w.frame();
    EXPECT_FALSE(w.p->tracking());
    w.frame(5);
    EXPECT_EQ(w.pos(), Vec3(3, 0, 3));
    EXPECT_EQ(w.shot->transform().rotation(), facing);  // no direction to face
}

// Facing along the flight also works straight up or down, where world up gives no roll.
TEST(Projectile, FacesAlongVerticalFlight) {
    for (float dir : {1.0f, -1.0f}) {
        SCOPED_TRACE(dir);
        ProjectileWorld w;
        w.goal->transform().setPosition(Vec3(0, 30 * dir, 0));
        w.p->ActivateProjectile(w.goal);
        w.frame();
        expectNear(w.pos(), Vec3(0, 0.5f * dir, 0));
        expectNear(w.shot->transform().forward(), Vec3(0, dir, 0));
    }
}
