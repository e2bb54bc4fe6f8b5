/*
 * On entering the state, deactivates the object held in gameObject; with no object it changes
 * nothing and still finishes.
 */
#include "game/actions/Pooler/PoolerDestroyStored.h"

namespace game {

void PoolerDestroyStored::describe(fsm::FieldVisitor& v) { v.field("gameObject", &gameObject, fsm::required()); }

void PoolerDestroyStored::reset() { gameObject = {}; }

void PoolerDestroyStored::enter() {
    if (engine::SceneObject* o = gameObject.value().get()) o->setActive(false);
    finish();
}

}  // namespace game
