#pragma once
// Creates (or re-creates) a named pool of copies of a template object. The static operations serve
// every pool action: a free object of a pool, and destroying a pool.
#include <string_view>

#include "fsm/StateAction.h"
#include "game/scripts/Pooler.h"

namespace game {

class PoolerPool : public fsm::StateAction {
public:
    FSM_TYPE(PoolerPool)

    fsm::ObjectVar PrefabToPool;
    fsm::StringVar NameOfThePool;
    fsm::IntVar InitiallyPooledObjects;
    fsm::BoolVar CanGrow;
    fsm::IntVar MaxPooledObjects;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void init() override;
    void enter() override;

    // Replaces the pool the fields name: the old one's objects are destroyed, in use or not.
    void PoolObjects();  // NOLINT(readability-identifier-naming): the operation's name

    // A free object of the pool, growing it when allowed; neither placed nor activated. Nothing
    // when there is no such pool or no object may be had.
    // NOLINTNEXTLINE(readability-identifier-naming): the operation's name and parameter
    static engine::SceneObject* GetPooledObject(engine::World& world, std::string_view PoolName);
    // NOLINTNEXTLINE(readability-identifier-naming)
    static engine::SceneObject* GetPooledObject(engine::World& world, Pooler* pool);
    // Destroys every object of the pool and removes it; nothing when there is no such pool.
    // NOLINTNEXTLINE(readability-identifier-naming)
    static void DestroyPool(engine::World& world, std::string_view PoolName);
    // NOLINTNEXTLINE(readability-identifier-naming)
    static void DestroyThePool(engine::World& world, Pooler& pool);
};

}  // namespace game
