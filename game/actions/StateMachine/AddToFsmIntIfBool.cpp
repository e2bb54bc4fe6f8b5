/*
 * Adds to an int variable that lives in another machine, finding it in two cached steps: target
 * object to host component, then machine and variable name to variable. enter and update share
 * DoAddToFsmInt, which repeats a step only when its inputs change. A missing object or host ends
 * the pass with storeResult untouched.
 */
#include "game/actions/StateMachine/AddToFsmIntIfBool.h"

#include <cstdint>

#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"

namespace game {

void AddToFsmIntIfBool::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject, fsm::required());
    v.field("fsmName", &fsmName, {.machineOf = "gameObject"});
    v.field("variableName", &variableName, fsm::required());
    v.field("add", &add, fsm::required());
    v.field("storeResult", &storeResult, fsm::variableOnly());
    v.field("everyFrame", &everyFrame);
    v.field("IfBool", &IfBool);
}

void AddToFsmIntIfBool::reset() {
    gameObject = fsm::OwnerTarget();
    fsmName = std::string();
    add = fsm::IntVar();
    storeResult = fsm::IntVar();
}

void AddToFsmIntIfBool::enter() {
    if (IfBool.value()) DoAddToFsmInt();
    if (!everyFrame) finish();
}

void AddToFsmIntIfBool::update() { DoAddToFsmInt(); }

void AddToFsmIntIfBool::DoAddToFsmInt() {
    engine::SceneObject* object = resolveOwnerTarget(gameObject);
    if (!object) return;
    if (goLastFrame.get() != object) {
        goLastFrame = object;
        fsm::StateMachine* m = machineOnObject(object, fsmName.value());
        fsm = m ? m->hostComponent() : nullptr;
        // Forces the variable lookup below to run again, since variable_ belongs to the machine
        // found before.
        variableMachine_ = nullptr;
    }
    fsm::StatecraftFSM* host = fsm.get();
    if (!host) return;
    fsm::StateMachine& m = host->machine();
    if (variableMachine_ != &m || variableName.value() != variableLookedUp_) {
        variableMachine_ = &m;
        variableLookedUp_ = variableName.value();
        variable_ = m.variables().find(variableLookedUp_, fsm::VarKind::Int);
    }
    // A name the machine lacks acts as a fresh detached holder: the sum starts from 0.
    const std::int32_t before = variable_ ? *variable_->storage<std::int32_t>() : 0;
    // Added as unsigned because signed overflow is undefined; the sum wraps instead, so 2147483647
    // plus 1 gives -2147483648.
    const auto sum =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(before) + static_cast<std::uint32_t>(add.value()));
    if (variable_) *variable_->storage<std::int32_t>() = sum;
    storeResult.setValue(sum);
}

}  // namespace game
