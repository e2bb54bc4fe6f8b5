#pragma once
// Takes the first free object of a named pool, places it (at a spawn point, plus an offset along
// the world axes, or at a position) and only then activates it. Stores it, or empty when the pool
// gave nothing.
#include <cstdint>
#include <string>

#include "fsm/StateAction.h"

namespace game {

class Pooler;

class PoolerSpawn : public fsm::StateAction {
public:
    FSM_TYPE(PoolerSpawn)

    fsm::StringVar NameOfThePool;
    fsm::ObjectVar spawnPoint;
    fsm::Vector3Var position;
    fsm::Vector3Var rotation;  // Euler degrees; replaces the spawn point's rotation
    fsm::ObjectVar storeObject;
    // Working state: the pool name last used.
    std::string CurrentPool;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;

private:
    // The registry entry for CurrentPool, kept while the registry is unchanged (no lookup per spawn).
    Pooler* cachedPool_ = nullptr;
    std::uint64_t cachedGeneration_ = 0;
};

}  // namespace game
