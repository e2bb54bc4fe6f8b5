/*
 * Looks up each name under the resolved object, sets what it finds together with the objects on
 * the path to it, and records each of them once. With everyFrame the search repeats in update, so
 * children that appear later are set and join the same record. Exit goes through that record to
 * set the opposite state.
 */
#include "game/actions/GameObject/ActivateGameObjectChildByName.h"

#include <algorithm>

namespace game {

void ActivateGameObjectChildByName::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject, fsm::required());
    v.field("names", &names, {.tooltip = "Child names; a name may be a path such as Arm/Hand."});
    v.field("activate", &activate, fsm::required());
    v.field("recursive", &recursive);
    v.field("resetOnExit", &resetOnExit);
    v.field("everyFrame", &everyFrame);
}

void ActivateGameObjectChildByName::reset() {
    gameObject = fsm::OwnerTarget{};
    names = {fsm::StringVar(std::string())};
    activate = fsm::BoolVar(false);
    recursive = fsm::BoolVar(false);
    resetOnExit = fsm::BoolVar(false);
    everyFrame = false;
}

void ActivateGameObjectChildByName::enter() {
    // Emptied on entry, so that exit touches only objects set during this visit.
    activatedGameObjects.clear();
    DoActivateGameObject();
    if (!everyFrame) finish();
}

void ActivateGameObjectChildByName::update() { DoActivateGameObject(); }

void ActivateGameObjectChildByName::exit() {
    if (!resetOnExit.value()) return;
    // Taken from activate as it reads at exit; the states the objects had before are not stored.
    const bool state = !activate.value();
    for (const auto& o : activatedGameObjects)
        if (o) o->setActive(state);
}

void ActivateGameObjectChildByName::DoActivateGameObject() {
    engine::SceneObject* go = resolveOwnerTarget(gameObject);
    if (go) searchBelow(go);
}

void ActivateGameObjectChildByName::searchBelow(engine::SceneObject* node) {
    for (const fsm::StringVar& name : names) {
        engine::SceneObject* found = node->find(name.value());
        if (!found) continue;
        // The found object and the objects of its path, up to (not including) the node.
        const bool state = activate.value();
        // For the path Arm/Hand, Hand is set first and then Arm; the walk stops at the node, which
        // keeps its own state.
        for (engine::SceneObject* o = found; o && o != node; o = o->parent()) {
            record(o);
            o->setActive(state);
        }
        // All the names are tried again below the found object, so nested matches are followed
        // down until a level has none.
        if (recursive.value()) searchBelow(found);
    }
}

void ActivateGameObjectChildByName::record(engine::SceneObject* o) {
    const engine::Ref<engine::SceneObject> ref(o);
    // Without this test, everyFrame would add the same objects again on each update.
    if (std::find(activatedGameObjects.begin(), activatedGameObjects.end(), ref) == activatedGameObjects.end())
        activatedGameObjects.push_back(ref);
}

}  // namespace game
