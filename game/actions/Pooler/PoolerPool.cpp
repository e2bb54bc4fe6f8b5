/*
 * Keeps named pools of ready-made copies of a template object, so that spawning can reuse objects.
 * Entering the action replaces the pool of the given name and finishes at once. The static
 * operations find a Pooler through the world's PoolRegistry, and that entry holds the copies, the
 * template and the growth settings that later requests read. A new pool is filled and configured
 * first and handed to the registry last.
 */
#include "game/actions/Pooler/PoolerPool.h"

#include "game/scripts/PoolerPoolManager.h"

namespace game {

void PoolerPool::describe(fsm::FieldVisitor& v) {
    v.field("PrefabToPool", &PrefabToPool, fsm::required());
    v.field("NameOfThePool", &NameOfThePool, fsm::required());
    v.field("InitiallyPooledObjects", &InitiallyPooledObjects);
    v.field("CanGrow", &CanGrow);
    v.field("MaxPooledObjects", &MaxPooledObjects);
}

void PoolerPool::reset() {
    PrefabToPool = {};
    NameOfThePool = {};
    InitiallyPooledObjects = fsm::IntVar(20);
    CanGrow = fsm::BoolVar(false);
    MaxPooledObjects = fsm::IntVar(0);
}

// Makes the registry exist ahead of enter; lookups treat an absent registry as having no pools.
void PoolerPool::init() { PoolRegistry::of(world()).create(); }

void PoolerPool::enter() {
    PoolObjects();
    finish();
}

void PoolerPool::PoolObjects() {
    engine::World& w = world();
    engine::SceneObject* prefab = PrefabToPool.value().get();
    const std::string& name = NameOfThePool.value();
    // Runs before the template is checked, so an empty template still removes the old pool and
    // leaves none under this name.
    DestroyPool(w, name);
    if (!prefab || fsm::isEmpty(NameOfThePool)) return;
    const int count = InitiallyPooledObjects.value();
    PoolRegistry& registry = PoolRegistry::of(w);
    registry.create();
    auto pool = std::make_unique<Pooler>(w, name);
    // A count of zero or less gives an empty pool, which can still serve objects if it may grow. A
    // failed copy ends the filling early and the pool keeps what it has.
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* copy = w.instantiate(prefab);
        if (!copy) break;
        copy->setActive(false);
        w.markSurviveSceneLoad(copy);
        pool->add(copy);
    }
    pool->theinstance = prefab;
    pool->Growth = CanGrow.value();
    pool->MaxGroth = MaxPooledObjects.value();
    if (w.effects().listened())
        w.effects().note(pool->traceSource(), "created with " + std::to_string(pool->thePool().size()) + " of " +
                                                  prefab->name() + (pool->Growth ? ", may grow" : ""));
    // Ownership moves to the registry here, so pool is null afterwards; the note above has to read
    // it first.
    registry.put(std::move(pool));
}

// NOLINTNEXTLINE(readability-identifier-naming)
engine::SceneObject* PoolerPool::GetPooledObject(engine::World& world, std::string_view PoolName) {
    PoolRegistry& registry = PoolRegistry::of(world);
    if (!registry.exists()) return nullptr;
    return GetPooledObject(world, registry.find(PoolName));
}

engine::SceneObject* PoolerPool::GetPooledObject(engine::World& world, Pooler* pool) {
    if (!pool) return nullptr;
    if (engine::SceneObject* o = pool->firstFree()) return o;
    if (!pool->Growth) return nullptr;
    // A limit of 0 means no limit, and a negative one refuses all growth. With a limit of 5, a
    // pool of 5 still grows (5 < 5 is false) and a pool of 6 does not.
    const std::int32_t limit = pool->MaxGroth;
    const auto count = static_cast<std::int64_t>(pool->thePool().size());
    // Growth is allowed while the count equals the limit, so a limit of L gives L + 1 objects.
    if (limit != 0 && static_cast<std::int64_t>(limit) < count) return nullptr;
    engine::SceneObject* prefab = pool->theinstance.get();
    // A template already marked for destruction can still be reached through its reference, so
    // both cases are tested.
    if (!prefab || prefab->destroyRequested()) {
        world.log().warning("Pool \"" + pool->name() + "\" cannot grow: its template object has been destroyed");
        return nullptr;
    }
    engine::SceneObject* copy = world.instantiate(prefab);
    if (!copy) return nullptr;
    world.markSurviveSceneLoad(copy);  // keeps the template's active flag
    pool->add(copy);
    ++pool->grown;
    // The copy is already counted, so size minus 1 is its index: the 21st object is noted as grow
    // #20.
    if (world.effects().listened())
        world.effects().note(pool->traceSource(),
                             "grow #" + std::to_string(pool->thePool().size() - 1) + " " + copy->name());
    return copy;
}

// NOLINTNEXTLINE(readability-identifier-naming)
void PoolerPool::DestroyPool(engine::World& world, std::string_view PoolName) {
    PoolRegistry& registry = PoolRegistry::of(world);
    if (!registry.exists()) return;
    if (Pooler* pool = registry.find(PoolName)) {
        DestroyThePool(world, *pool);
        // Comes last because DestroyThePool still works on the entry that the registry holds.
        registry.take(PoolName);
    }
}

// Leaves the registry entry in place; DestroyPool removes it afterwards.
void PoolerPool::DestroyThePool(engine::World& world, Pooler& pool) {
    pool.release();
    for (const auto& r : pool.thePool()) world.destroy(r.get());
    if (world.effects().listened())
        world.effects().note(pool.traceSource(),
                             "destroyed with " + std::to_string(pool.thePool().size()) + " objects");
}

}  // namespace game
