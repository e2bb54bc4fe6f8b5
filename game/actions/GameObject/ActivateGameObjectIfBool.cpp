/*
 * Reads its gate separately on enter, on update and on exit, so each step depends on the value at
 * that moment. While the gate is true, the resolved object is set, alone or with its descendants,
 * and remembered for exit.
 */
#include "game/actions/GameObject/ActivateGameObjectIfBool.h"

namespace game {

void ActivateGameObjectIfBool::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject, fsm::required());
    v.field("activate", &activate, fsm::required());
    v.field("recursive", &recursive);
    v.field("resetOnExit", &resetOnExit);
    v.field("everyFrame", &everyFrame);
    v.field("IfBool", &IfBool);
}

void ActivateGameObjectIfBool::reset() {
    gameObject = fsm::OwnerTarget{};
    activate = fsm::BoolVar(true);
    recursive = fsm::BoolVar(false);
    resetOnExit = false;
    everyFrame = false;
}

void ActivateGameObjectIfBool::enter() {
    // Returning without finish leaves the action active, so update can still apply the state once
    // the gate turns true.
    if (!IfBool.value()) return;
    DoActivateGameObject();
    if (!everyFrame) finish();
}

void ActivateGameObjectIfBool::update() {
    if (IfBool.value()) DoActivateGameObject();
}

void ActivateGameObjectIfBool::exit() {
    // A gate that is false by now leaves the object as it is, even with resetOnExit set.
    if (!IfBool.value() || !activatedGameObject || !resetOnExit) return;
    // The opposite of `activate`, not the state the object had before.
    const bool state = !activate.value();
    // recursive is read again here, so a change since the object was set alters how far down the
    // opposite state reaches.
    if (recursive.value()) SetActiveRecursively(activatedGameObject.get(), state);
    else activatedGameObject->setActive(state);
}

void ActivateGameObjectIfBool::DoActivateGameObject() {
    engine::SceneObject* go = resolveOwnerTarget(gameObject);
    // An object that does not resolve leaves activatedGameObject unchanged, so exit can still act
    // on the one set earlier.
    if (!go) return;
    if (recursive.value()) SetActiveRecursively(go, activate.value());
    else go->setActive(activate.value());
    activatedGameObject = go;
}

void ActivateGameObjectIfBool::SetActiveRecursively(engine::SceneObject* go, bool state) {
    go->setActive(state);
    // By index: a component woken or put to sleep here may change the list.
    for (std::size_t i = 0; i < go->children().size(); ++i) SetActiveRecursively(go->children()[i], state);
}

}  // namespace game
