#pragma once
// A quadratic Bézier curve through the positions of three objects (start A, end B, control
// point Control), read afresh at every evaluation. The spring platform travels along it.
#include "engine/SceneObject.h"
#include "fsm/Fields.h"

namespace game {

class QuadraticCurve : public engine::Component {
public:
    static constexpr const char* kTypeName = "QuadraticCurve";
    const char* typeName() const override { return kTypeName; }

    engine::Ref<engine::SceneObject> A;        // start point
    engine::Ref<engine::SceneObject> B;        // end point
    engine::Ref<engine::SceneObject> Control;  // control point

    // The world position at parameter t (clamped to 0..1): A at 0, B at 1. With A, B or Control
    // not set (or destroyed) there is no curve, and the answer is this object's own position.
    engine::Vec3 evaluate(float t) const;
    bool complete() const { return A && B && Control; }

    // 20 wire spheres of radius 0.25 along the curve, in the current debug colour.
    void drawDebug() override;

    void describe(fsm::FieldVisitor& v);
};

}  // namespace game
