#pragma once
// Spins its object about its own forward (z) axis for rotationDuration seconds of game time, at
// initialRotationSpeed scaled by rotationCurve over the normalised spin time. Each Spin is a
// routine of its own; overlapping spins add up.
#include "engine/AnimationCurve.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "fsm/Fields.h"
#include "fsm/Registry.h"

namespace game {

class WheelSpinner : public engine::Component {
public:
    static constexpr const char* kTypeName = "WheelSpinner";
    const char* typeName() const override { return kTypeName; }

    float initialRotationSpeed = 720;                   // peak degrees per second
    float rotationDuration = 5;                         // seconds of a spin
    engine::Ref<engine::AnimationCurve> rotationCurve;  // speed factor over spin time 0..1

    // Starts a new spin routine on this component.
    void Spin();

    void describe(fsm::FieldVisitor& v);
    static void operations(fsm::Operations<WheelSpinner>& ops);

private:
    engine::Routine SpinWheel();
    void warnNoCurve();
};

}  // namespace game
