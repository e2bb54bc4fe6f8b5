/*
 * Counts the objects below a target and stores the total, once on enter or repeatedly through
 * OnActionUpdate. Each count starts tmpResult from zero in GoThroughChildren and passes the
 * visited objects to AddCurrentChild, which applies the activity filter. The target itself is not
 * counted.
 */
#include "game/actions/GameObject/GetChildCountAdvanced.h"

#include <string>

#include "fsm/StateMachine.h"

namespace game {

// The numbers must match the values of the ActiveType enum.
const fsm::EnumInfo kActiveTypeInfo{"ActiveType", {{"ActiveInHirarchy", 0}, {"ActiveSelf", 1}, {"Active", 2}}};

void GetChildCountAdvanced::describe(fsm::FieldVisitor& v) {
    FsmStateActionAdvanced::describe(v);
    v.field("gameObject", &gameObject, fsm::required());
    v.field("storeResult", &storeResult, fsm::requiredVariable());
    v.field("getActive", &getActive, {.tooltip = "Only Get Active/Inactive"});
    v.field("activeType", fsm::enumField(activeType, kActiveTypeInfo));
    v.field("recursive", &recursive);
}

void GetChildCountAdvanced::reset() {
    FsmStateActionAdvanced::reset();
    gameObject = fsm::OwnerTarget{};
    storeResult = fsm::IntVar{};
    getActive = fsm::BoolVar::none();
    activeType = ActiveType::ActiveInHirarchy;
    recursive = fsm::BoolVar(false);
    go = nullptr;
    tmpResult = 0;
}

void GetChildCountAdvanced::enter() {
    // Resolved only here, so with everyFrame a change of gameObject is not noticed until the next
    // entry.
    go = resolveOwnerTarget(gameObject);
    GoThroughChildren();
    if (!everyFrame) finish();
}

void GetChildCountAdvanced::OnActionUpdate() { GoThroughChildren(); }

void GetChildCountAdvanced::GoThroughChildren() {
    tmpResult = 0;
    const engine::SceneObject* target = go.get();
    // A target destroyed after enter ends up here too; storeResult then keeps its last value.
    if (!target) {
        logError("GameObject in " + (owner() ? owner()->name() : std::string()) + " (" +
                 (machine() ? machine()->name() : std::string()) + ") is null!");
        return;
    }
    const bool deep = recursive.value();
    for (const engine::SceneObject* child : target->children()) {
        AddCurrentChild(child);
        if (deep) addDescendants(child);
    }
    storeResult.setValue(tmpResult);
}

// Goes on below objects the filter rejects, so a match deeper down still counts.
void GetChildCountAdvanced::addDescendants(const engine::SceneObject* of) {
    for (const engine::SceneObject* c : of->children()) {
        AddCurrentChild(c);
        addDescendants(c);
    }
}

void GetChildCountAdvanced::AddCurrentChild(const engine::SceneObject* child) {
    // none counts everything; true counts the active objects and false the inactive ones.
    if (getActive.isNone()) {
        ++tmpResult;
        return;
    }
    // Active is treated like ActiveInHirarchy. A child switched on under an inactive parent is
    // active by ActiveSelf but inactive by the other two.
    const bool flag = activeType == ActiveType::ActiveSelf ? child->activeSelf() : child->activeInHierarchy();
    if (flag == getActive.value()) ++tmpResult;
}

}  // namespace game
