/*
 * Fires an animator trigger once, reading the gate before anything else, so with the gate false
 * neither the target is resolved nor the component cache touched.
 */
#include "game/actions/Animator/SetAnimatorTriggerIfBool.h"

namespace game {

void SetAnimatorTriggerIfBool::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject,
            {.required = true,
             .tooltip = "The object whose Animator gets the trigger.",
             .carries = engine::Animator::kTypeName});
    v.field("trigger", &trigger, {.required = true, .tooltip = "The name of the trigger parameter."});
    v.field("IfBool", &IfBool);
}

void SetAnimatorTriggerIfBool::reset() {
    gameObject = fsm::OwnerTarget{};
    trigger = fsm::StringVar{};
}

void SetAnimatorTriggerIfBool::enter() {
    if (!IfBool.value()) return;  // stays active: the gate is not tested again
    if (updateCache(resolveOwnerTarget(gameObject))) cachedComponent()->setTrigger(trigger.value());
    // Reached after a failed lookup too, so a missing animator does not keep the action active.
    finish();
}

}  // namespace game
