// Closest point of a collider's bounds to another object's position; missing pieces write nothing.
#include <gtest/gtest.h>

#include "engine/Physics.h"
#include "game/actions/Physics/ClosestPointOnBounds.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// Builds a box and a point object for each case, enters the state once and reads the stored point.
// The three flags take away one required piece at a time.
TEST(ClosestPointOnBounds, Cases) {
    struct Case {
        const char* what;
        bool trigger, hit, collider;
        engine::Vec3 triggerPos;
        engine::Vec3 expected;
    };
    // Lies outside the box and matches no trigger position, so it cannot be mistaken for a
    // computed result.
    const engine::Vec3 kUntouched(-7, -7, -7);
    // The box spans x -2..2 and y and z -1..1, and each coordinate is clamped on its own: (5, 5,
    // -5) becomes (2, 1, -1). A point inside needs no clamping and comes back as it is.
    const std::vector<Case> cases = {
        {"outside", true, true, true, {5, 0, 0}, {2, 0, 0}},
        {"corner", true, true, true, {5, 5, -5}, {2, 1, -1}},
        {"inside is its own point", true, true, true, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
        {"no trigger object", false, true, true, {5, 0, 0}, kUntouched},
        {"no hit object", true, false, true, {5, 0, 0}, kUntouched},
        {"hit object without collider", true, true, false, {5, 0, 0}, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineFixture f;
        auto* box = f.object("Box");
        if (c.collider) box->addComponent<engine::BoxCollider>()->size = {4, 2, 2};  // x -2..2
        auto* t = f.object("Trigger");
        t->transform().setPosition(c.triggerPos);
        // The variables are declared in every case. A false flag only leaves the object variable
        // empty.
        f.var("t", fsm::VarKind::Object);
        f.var("h", fsm::VarKind::Object);
        f.var("p", fsm::VarKind::Vector3);
        if (c.trigger) f.value<fsm::ObjectRef>("t") = t;
        if (c.hit) f.value<fsm::ObjectRef>("h") = box;
        f.value<engine::Vec3>("p") = kUntouched;
        auto& a = f.add<game::ClosestPointOnBounds>();
        a.triggerObject = fsm::ObjectVar::named("t");
        a.hitObject = fsm::ObjectVar::named("h");
        a.closestPoint = fsm::Vector3Var::named("p");
        f.begin();
        const engine::Vec3 p = f.value<engine::Vec3>("p");
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
        // The action stays active after entry, whether or not it wrote a point.
        EXPECT_FALSE(a.finished());
    }
}

}  // namespace
