/*
 * Evaluates the curve by repeated linear interpolation between the three objects' current
 * positions, and samples it for the debug view.
 */
#include "game/scripts/QuadraticCurve.h"

#include <algorithm>

#include "engine/Debug.h"

namespace game {

namespace {
engine::Vec3 lerp(const engine::Vec3& p, const engine::Vec3& q, float s) { return p + (q - p) * s; }
}  // namespace

void QuadraticCurve::describe(fsm::FieldVisitor& v) {
    v.field("A", &A);
    v.field("B", &B);
    v.field("Control", &Control);
}

engine::Vec3 QuadraticCurve::evaluate(float t) const {
    const engine::SceneObject* a = A.get();
    const engine::SceneObject* b = B.get();
    const engine::SceneObject* c = Control.get();
    if (!a || !b || !c) return transform().position();
    const engine::Vec3 pa = a->transform().position();
    const engine::Vec3 pc = c->transform().position();
    const engine::Vec3 pb = b->transform().position();
    t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;  // clamps, and a NaN gives the start point
    // With x positions A 0, Control 8 and B 12, t = 0.5 gives 4 and 10, then 7.
    return lerp(lerp(pa, pc, t), lerp(pc, pb, t), t);
}

void QuadraticCurve::drawDebug() {
    // Without this check all the spheres would pile up on this object's own position.
    if (!complete()) return;
    engine::DebugDraw& draw = engine::debugDraw(world());
    // Samples t from 0 to 0.95, so no sphere marks B itself.
    for (int i = 0; i < 20; ++i) draw.wireSphere(evaluate(static_cast<float>(i) / 20.0f), 0.25f);
}

}  // namespace game
