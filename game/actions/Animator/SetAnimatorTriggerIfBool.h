#pragma once
// While the gate is true on entering, sets a trigger parameter of the target's animator and
// finishes. With the gate false it does nothing and stays active until the state is left.
#include "engine/Animator.h"
#include "fsm/StateAction.h"

namespace game {

class SetAnimatorTriggerIfBool : public fsm::ComponentCacheAction<engine::Animator> {
public:
    FSM_TYPE(SetAnimatorTriggerIfBool)

    fsm::OwnerTarget gameObject;
    fsm::StringVar trigger;
    fsm::BoolVar IfBool;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
};

}  // namespace game
