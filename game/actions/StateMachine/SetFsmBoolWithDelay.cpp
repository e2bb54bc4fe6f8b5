/*
 * Starts a coroutine on entry that waits and then writes one bool into another machine's variable;
 * leaving the state stops it. The object, the machine and the variable are looked up when the wait
 * ends, not on entry, so changes made to those fields in the meantime count. The machine's host
 * component is remembered between writes and looked up again when the object or the machine name
 * differs.
 */
#include "game/actions/StateMachine/SetFsmBoolWithDelay.h"

#include "fsm/Runtime.h"
#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"

namespace game {

void SetFsmBoolWithDelay::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject, fsm::required());
    v.field("fsmName", &fsmName, {.machineOf = "gameObject"});
    v.field("variableName", &variableName, fsm::required());
    v.field("setValue", &setValue, fsm::required());
    v.field("delay", &delay, {.rangeMin = 0, .rangeMax = 10});
}

void SetFsmBoolWithDelay::reset() {
    gameObject = fsm::OwnerTarget();
    fsmName = std::string();
    setValue = fsm::BoolVar();
}

// The delay is read once, here, so changing it later does not alter a wait already under way.
void SetFsmBoolWithDelay::enter() { routine_ = startRoutine(SetParameter(delay.value())); }

void SetFsmBoolWithDelay::exit() { stopRoutine(routine_); }

engine::Routine SetFsmBoolWithDelay::SetParameter(float seconds) {
    co_await engine::waitSeconds(seconds);
    DoSetFsmBool();
}

void SetFsmBoolWithDelay::DoSetFsmBool() {
    engine::SceneObject* object = resolveOwnerTarget(gameObject);
    if (!object) return;
    if (goLastFrame.get() != object || fsmName.value() != fsmNameLastFrame) {
        goLastFrame = object;
        fsmNameLastFrame = fsmName.value();
        fsm::StateMachine* m = machineOnObject(object, fsmNameLastFrame);
        fsm = m ? m->hostComponent() : nullptr;
    }
    fsm::StatecraftFSM* host = fsm.get();
    if (!host) {
        logWarning("Could not find FSM: " + fsmName.value());
        return;
    }
    fsm::Variable* variable = fsm::findBoolVariable(host->machine().variables(), variableName.value());
    if (!variable) {
        logWarning("Could not find variable: " + variableName.value());
        return;
    }
    *variable->storage<bool>() = setValue.value();
}

}  // namespace game
