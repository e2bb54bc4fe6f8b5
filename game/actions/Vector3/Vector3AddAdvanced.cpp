#include "game/actions/Vector3/Vector3AddAdvanced.h"

#include "engine/World.h"

namespace game {

using Selector = StatecraftActionsUtils::EveryFrameUpdateSelector;

void Vector3AddAdvanced::describe(fsm::FieldVisitor& v) {
    v.field("vector3Variable", &vector3Variable, fsm::requiredVariable());
    v.field("addVector", &addVector, fsm::required());
    v.field("everyFrame", &everyFrame);
    v.field("updateType", fsm::enumField(updateType, kEveryFrameUpdateSelectorInfo));
    v.field("perSecond", &perSecond);
}

void Vector3AddAdvanced::reset() {
    vector3Variable = {};
    addVector = fsm::Vector3Var::none();
    everyFrame = false;
    updateType = Selector::OnUpdate;
    perSecond = false;
}

void Vector3AddAdvanced::preprocess() {
    if (updateType == Selector::OnFixedUpdate) requestFixedUpdate();
    if (updateType == Selector::OnLateUpdate) requestLateUpdate();
}

void Vector3AddAdvanced::phase(Selector which) {
    if (updateType == which) DoVector3Add();
    if (everyFrame) return;
    // A single addition happens in the chosen phase before finishing: an earlier update of the same
    // frame does not finish the action without adding. A value that names no phase finishes at once.
    const bool namesAPhase = updateType == Selector::OnUpdate || updateType == Selector::OnLateUpdate ||
                             updateType == Selector::OnFixedUpdate;
    if (updateType == which || !namesAPhase) finish();
}

void Vector3AddAdvanced::update() { phase(Selector::OnUpdate); }
void Vector3AddAdvanced::lateUpdate() { phase(Selector::OnLateUpdate); }
void Vector3AddAdvanced::fixedUpdate() { phase(Selector::OnFixedUpdate); }

void Vector3AddAdvanced::DoVector3Add() {
    const engine::Vec3 v = vector3Variable.value();
    engine::Vec3 a = addVector.value();
    if (perSecond) a *= world().time().deltaTime();
    vector3Variable.setValue(v + a);
}

}  // namespace game
