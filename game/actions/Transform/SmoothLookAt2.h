#pragma once
// Turns an object a little more on every late update until its forward axis points at a target
// object or position, and sends an event while the remaining angle is within a tolerance.
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "fsm/StateAction.h"

namespace game {

class SmoothLookAt2 : public fsm::StateAction {
public:
    FSM_TYPE(SmoothLookAt2)

    fsm::OwnerTarget gameObject;
    fsm::ObjectVar targetObject;
    fsm::Vector3Var targetPosition;
    fsm::Vector3Var upVector;
    fsm::BoolVar keepVertical;
    fsm::FloatVar speed;
    fsm::BoolVar debug;
    fsm::FloatVar finishTolerance;
    fsm::EventRef finishEvent;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void preprocess() override;
    void enter() override;
    void lateUpdate() override;

    // One turning step.
    void DoSmoothLookAt();

private:
    engine::Ref<engine::SceneObject> previousGo;  // the object the rotation state belongs to
    engine::Quat lastRotation = engine::identityQuat();
    engine::Quat desiredRotation = engine::identityQuat();
    engine::Vec3 lookAtPos{0.0f};
};

}  // namespace game
