/*
 * Applies one state to the children of the resolved object on entry and finishes at once, leaving
 * the object itself untouched. The parent is remembered, so that exit can walk down from it again
 * and set the opposite state.
 */
#include "game/actions/GameObject/ActivateChildren.h"

namespace game {

void ActivateChildren::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject, fsm::required());
    v.field("activate", &activate, fsm::required());
    v.field("recursiveDepth", &recursiveDepth,
            {.tooltip = "Levels below the children also set: 0 the children only; negative the whole subtree."});
    v.field("resetOnExit", &resetOnExit);
}

void ActivateChildren::reset() {
    gameObject = fsm::OwnerTarget{};
    activate = fsm::BoolVar(true);
    recursiveDepth = fsm::IntVar(0);
    resetOnExit = false;
}

void ActivateChildren::enter() {
    engine::SceneObject* go = resolveOwnerTarget(gameObject);
    // Stored even when null, so that exit does not act on the parent of an earlier visit.
    parent = go;
    if (go) setChildren(go, activate.value());
    finish();
}

void ActivateChildren::exit() {
    if (!parent || !resetOnExit) return;
    // The opposite of activate as it reads now, not the states the children had before.
    setChildren(parent.get(), !activate.value());
}

void ActivateChildren::setChildren(engine::SceneObject* of, bool state) {
    // The size is read again on each pass, because setting a child may change the list.
    for (std::size_t i = 0; i < of->children().size(); ++i) SetActiveRecursively(of->children()[i], state, 0);
}

void ActivateChildren::SetActiveRecursively(engine::SceneObject* go, bool state, int depth) {
    go->setActive(state);
    const int limit = recursiveDepth.value();
    // With recursiveDepth 1, children arrive at depth 0 and pass the state on; grandchildren
    // arrive at depth 1, are set, and stop there.
    if (limit >= 0 && depth >= limit) return;
    for (std::size_t i = 0; i < go->children().size(); ++i) SetActiveRecursively(go->children()[i], state, depth + 1);
}

}  // namespace game
