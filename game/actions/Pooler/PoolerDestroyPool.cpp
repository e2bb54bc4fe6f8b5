/*
 * On entering the state, passes the pool's name and the current world to PoolerPool::DestroyPool,
 * then finishes at once.
 */
#include "game/actions/Pooler/PoolerDestroyPool.h"

#include "game/actions/Pooler/PoolerPool.h"

namespace game {

void PoolerDestroyPool::describe(fsm::FieldVisitor& v) { v.field("NameOfThePool", &NameOfThePool, fsm::required()); }

void PoolerDestroyPool::reset() { NameOfThePool = {}; }

void PoolerDestroyPool::enter() {
    PoolerPool::DestroyPool(world(), NameOfThePool.value());
    finish();
}

}  // namespace game
