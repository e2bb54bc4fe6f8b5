#pragma once
// Rotates an object by Euler angles, once or continuously, in update, late update or fixed update.
#include "engine/SceneObject.h"
#include "fsm/StateAction.h"

namespace game {

// Forwards the late and fixed update hooks under other names, so that RotateAdvanced can have
// configuration fields called `lateUpdate` and `fixedUpdate` (the names scenes use).
class RotatePhaseHooks : public fsm::StateAction {
public:
    void lateUpdate() final { onLateUpdate(); }
    void fixedUpdate() final { onFixedUpdate(); }

protected:
    virtual void onLateUpdate() = 0;
    virtual void onFixedUpdate() = 0;
};

class RotateAdvanced : public RotatePhaseHooks {
public:
    FSM_TYPE(RotateAdvanced)

    fsm::OwnerTarget gameObject;
    fsm::Vector3Var vector;
    fsm::FloatVar xAngle;
    fsm::FloatVar yAngle;
    fsm::FloatVar zAngle;
    engine::Space space = engine::Space::Self;
    bool perSecond = true;
    bool everyFrame = true;
    bool lateUpdate = false;
    bool fixedUpdate = false;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void preprocess() override;
    void enter() override;
    void update() override;

    // One rotation step.
    void DoRotate();

protected:
    void onLateUpdate() override;
    void onFixedUpdate() override;
};

}  // namespace game
