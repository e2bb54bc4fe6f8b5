/*
 * Deactivates the owner, if there is one, and finishes either way.
 */
#include "game/actions/Pooler/PoolerDestroySelf.h"

namespace game {

void PoolerDestroySelf::enter() {
    if (engine::SceneObject* o = owner()) o->setActive(false);
    finish();
}

}  // namespace game
