/*
 * Registers the pool actions with the type registry, all under the category "Pooler"; an action
 * class of this folder needs a line here to be registered by this function.
 */
#include "game/GameTypes.h"
#include "game/actions/Pooler/PoolerDestroyPool.h"
#include "game/actions/Pooler/PoolerDestroySelf.h"
#include "game/actions/Pooler/PoolerDestroyStored.h"
#include "game/actions/Pooler/PoolerPool.h"
#include "game/actions/Pooler/PoolerSpawn.h"

namespace game {

void registerPoolerTypes(fsm::TypeRegistry& r) {
    r.action<PoolerPool>("Pooler");
    r.action<PoolerSpawn>("Pooler");
    r.action<PoolerDestroySelf>("Pooler");
    r.action<PoolerDestroyStored>("Pooler");
    r.action<PoolerDestroyPool>("Pooler");
}

}  // namespace game
