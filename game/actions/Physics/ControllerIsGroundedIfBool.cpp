/*
 * Each check resolves the target, refreshes the cached controller, stores its grounded state and
 * then, if the gate allows, sends the matching event. enter runs one check, and update repeats it
 * while everyFrame keeps the action going.
 */
#include "game/actions/Physics/ControllerIsGroundedIfBool.h"

namespace game {

void ControllerIsGroundedIfBool::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject, {.required = true, .tooltip = "The object's CharacterController is read."});
    v.field("trueEvent", &trueEvent);
    v.field("falseEvent", &falseEvent);
    v.field("storeResult", &storeResult, fsm::variableOnly());
    v.field("everyFrame", &everyFrame);
    v.field("IfBool", &IfBool);
}

void ControllerIsGroundedIfBool::reset() {
    gameObject = fsm::OwnerTarget{};
    trueEvent = fsm::EventRef{};
    falseEvent = fsm::EventRef{};
    storeResult = fsm::BoolVar{};
    everyFrame = false;
}

void ControllerIsGroundedIfBool::enter() {
    DoControllerIsGrounded();
    if (!everyFrame) finish();
}

void ControllerIsGroundedIfBool::update() { DoControllerIsGrounded(); }

void ControllerIsGroundedIfBool::DoControllerIsGrounded() {
    // Must succeed before cachedComponent is used; on failure storeResult keeps its old value and
    // no event is sent.
    if (!updateCache(resolveOwnerTarget(gameObject))) return;
    const bool grounded = cachedComponent()->isGrounded();
    storeResult.setValue(grounded);
    // The gate holds back events only. Changes are not tracked, so with everyFrame on an event
    // goes out on each successful check.
    if (IfBool.value()) sendEvent(grounded ? trueEvent : falseEvent);
}

}  // namespace game
