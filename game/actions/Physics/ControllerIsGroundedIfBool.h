#pragma once
// Reads whether a character controller touched the ground in its last move and, while the gate is
// true, sends one of two events.
#include "engine/Physics.h"
#include "fsm/StateAction.h"

namespace game {

class ControllerIsGroundedIfBool : public fsm::ComponentCacheAction<engine::CharacterController> {
public:
    FSM_TYPE(ControllerIsGroundedIfBool)

    fsm::OwnerTarget gameObject;
    fsm::EventRef trueEvent;
    fsm::EventRef falseEvent;
    fsm::BoolVar storeResult;
    bool everyFrame = false;
    fsm::BoolVar IfBool;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;

    void DoControllerIsGrounded();
};

}  // namespace game
