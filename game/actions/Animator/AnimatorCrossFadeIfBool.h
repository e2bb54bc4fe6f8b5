#pragma once
// While the gate is true, starts a cross-fade of the target's animator to a named state. The
// animator is looked up (and a missing one reported) whatever the gate says; the action always
// finishes on entering.
#include "engine/Animator.h"
#include "fsm/StateAction.h"

namespace game {

class AnimatorCrossFadeIfBool : public fsm::ComponentCacheAction<engine::Animator> {
public:
    FSM_TYPE(AnimatorCrossFadeIfBool)

    fsm::OwnerTarget gameObject;
    fsm::StringVar stateName;
    fsm::FloatVar transitionDuration;  // normalised time of the current (source) state
    fsm::IntVar layer;                 // none: no particular layer (-1)
    fsm::FloatVar normalizedTime;      // none: not specified (negative infinity)
    fsm::BoolVar IfBool;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
};

}  // namespace game
