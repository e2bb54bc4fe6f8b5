/*
 * Checks that a curve component evaluates the quadratic Bezier through its A, Control and B
 * objects, and that its debug drawing samples the same curve. The tests build a CurveWorld, change
 * the points or the component, then compare evaluate() with a formula worked out in the test or
 * with known positions. Results computed by interpolation are compared within a tolerance, while
 * clamped ends and the fallback position must match exactly. The drawing tests read back the
 * shapes recorded for the world after an editor debug pass.
 */
#include "game/scripts/QuadraticCurve.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/EditorDebug.h"
#include "engine/World.h"
#include "tests/game/scripts/ScriptTestSupport.h"

using engine::Vec3;
using game::QuadraticCurve;

namespace {

// Members initialise in declaration order, so world must stay first and owner must come before
// curve, which is added to it.
struct CurveWorld {
    engine::World world;
    engine::SceneObject* owner = world.createObject("Curve");
    engine::SceneObject* a = world.createObject("A");
    engine::SceneObject* b = world.createObject("B");
    engine::SceneObject* control = world.createObject("Control");
    QuadraticCurve* curve = owner->addComponent<QuadraticCurve>();

    // The owner sits at y = -5 while the curve's y never drops below 0, so the fallback to the
    // owner's position can't be mistaken for a point on the curve.
    CurveWorld() {
        owner->transform().setPosition(Vec3(-5, -5, -5));
        a->transform().setPosition(Vec3(0, 0, 0));
        control->transform().setPosition(Vec3(4, 8, 0));
        b->transform().setPosition(Vec3(8, 0, 2));
        curve->A = a;
        curve->B = b;
        curve->Control = control;
    }
    Vec3 pa() const { return a->transform().position(); }
    Vec3 pb() const { return b->transform().position(); }
    Vec3 pc() const { return control->transform().position(); }
};

void expectNear(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

}  // namespace

TEST(QuadraticCurve, FieldsInOrder) {
    CurveWorld w;
    EXPECT_EQ(script_tests::fieldNames(*w.curve), (std::vector<std::string>{"A", "B", "Control"}));
    QuadraticCurve fresh;
    EXPECT_FALSE(fresh.A || fresh.B || fresh.Control);
}

TEST(QuadraticCurve, EvaluatesTheBezierPointAndClamps) {
    CurveWorld w;
    struct Case {
        float t;
        Vec3 want;
    };
    const Vec3 a = w.pa(), b = w.pb(), c = w.pc();
    // For t = 0.25 the weights are 0.5625, 0.375 and 0.0625, which gives (2, 3, 0.125).
    auto bezier = [&](float t) { return (1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b; };
    // Parameters below 0 expect A and those above 1 expect B. The midpoint is written out with its
    // weights, giving (4, 4, 0.5), so it doesn't depend on the lambda.
    const Case cases[] = {
        {0.0f, a},
        {1.0f, b},
        {-1.0f, a},
        {2.0f, b},
        {0.5f, 0.25f * a + 0.5f * c + 0.25f * b},
        {0.25f, bezier(0.25f)},
        {0.9f, bezier(0.9f)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.t);
        expectNear(w.curve->evaluate(k.t), k.want);
    }
    EXPECT_EQ(w.curve->evaluate(-1.0f), a);  // exactly the end points when clamped
    EXPECT_EQ(w.curve->evaluate(2.0f), b);
}

TEST(QuadraticCurve, FollowsTheTransformsAtEveryEvaluation) {
    CurveWorld w;
    w.b->transform().setPosition(Vec3(20, 1, 1));
    EXPECT_EQ(w.curve->evaluate(1.0f), Vec3(20, 1, 1));
    // World positions, also of children.
    engine::SceneObject* holder = w.world.createObject("Holder");
    holder->transform().setPosition(Vec3(100, 0, 0));
    // With false, a keeps its local (0, 0, 0) under the new parent, so its world position becomes
    // the holder's. A curve reading local positions would still answer the origin.
    w.a->setParent(holder, false);
    expectNear(w.curve->evaluate(0.0f), Vec3(100, 0, 0));
}

// Without a complete set of points there is no curve: the answer is the owner's own position.
TEST(QuadraticCurve, MissingPointGivesOwnPosition) {
    enum class Missing { A, B, Control, DestroyedControl };
    for (Missing m : {Missing::A, Missing::B, Missing::Control, Missing::DestroyedControl}) {
        SCOPED_TRACE(static_cast<int>(m));
        CurveWorld w;
        switch (m) {
            case Missing::A:
                w.curve->A = nullptr;
                break;
            case Missing::B:
                w.curve->B = nullptr;
                break;
            case Missing::Control:
                w.curve->Control = nullptr;
                break;
            case Missing::DestroyedControl:
                w.world.destroy(w.control);
                // The step lets the destruction take effect before the curve is asked; w.control
                // must not be used after it.
                w.world.step(0.1f);
                break;
        }
        EXPECT_FALSE(w.curve->complete());
        // The ends are checked too: with B missing, t = 0 still gives the owner's position and not
        // A.
        for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_EQ(w.curve->evaluate(t), Vec3(-5, -5, -5));
    }
}

TEST(QuadraticCurve, DrawsTwentySpheresInTheCurrentColour) {
    CurveWorld w;
    engine::DebugDraw& draw = engine::debugDraw(w.world);
    draw.color = engine::Color{0.2f, 0.4f, 0.6f, 1.0f};
    engine::drawEditorDebug(w.world);
    const auto& shapes = draw.shapes();
    // Stops the test on a wrong count, since the loop indexes up to 19 and front() and back() need
    // a shape.
    ASSERT_EQ(shapes.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shapes[i].kind, engine::DebugShape::Kind::WireSphere);
        EXPECT_EQ(shapes[i].radius, 0.25f);
        EXPECT_EQ(shapes[i].color, (engine::Color{0.2f, 0.4f, 0.6f, 1.0f}));
        // Sphere i sits at t = i / 20, so sphere 10 is at (4, 4, 0.5) and the last one at t =
        // 0.95, short of B.
        expectNear(shapes[i].a, w.curve->evaluate(i / 20.0f));
    }
    EXPECT_EQ(shapes.front().a, w.pa());  // i = 0 .. 19: the end point itself is not drawn
    EXPECT_NE(shapes.back().a, w.pb());

    // Clearing makes the empty list below speak for the second pass alone, in which an incomplete
    // curve draws nothing.
    draw.clear();
    w.curve->B = nullptr;
    engine::drawEditorDebug(w.world);
    EXPECT_TRUE(draw.shapes().empty());
}

TEST(QuadraticCurve, DisabledCurveDrawsNothing) {
    CurveWorld w;
    // The three points are still set, so the disabled state is what keeps the list empty.
    w.curve->setEnabled(false);
    engine::drawEditorDebug(w.world);
    EXPECT_TRUE(engine::debugDraw(w.world).shapes().empty());
}
