/*
 * Takes an object from a named pool on enter, places it, activates it and stores it, then
 * finishes. The pool pointer is remembered between visits and looked up again when the name or the
 * registry's generation changes. PoolerPool decides whether a free object, a grown one or nothing
 * comes back.
 */
#include "game/actions/Pooler/PoolerSpawn.h"

#include <cstdio>

#include "game/actions/Pooler/PoolerPool.h"
#include "game/scripts/PoolerPoolManager.h"

namespace game {

void PoolerSpawn::describe(fsm::FieldVisitor& v) {
    v.field("NameOfThePool", &NameOfThePool, fsm::required());
    v.field("spawnPoint", &spawnPoint);
    v.field("position", &position);
    v.field("rotation", &rotation);
    v.field("storeObject", &storeObject, fsm::variableOnly());
}

// storeObject is not touched by reset.
void PoolerSpawn::reset() {
    NameOfThePool = {};
    spawnPoint = {};
    position = fsm::Vector3Var::none();
    rotation = fsm::Vector3Var::none();
}

void PoolerSpawn::enter() {
    engine::World& w = world();
    PoolRegistry& registry = PoolRegistry::of(w);
    const std::string& name = NameOfThePool.value();
    // The pointer is borrowed from the registry, so a changed generation means it may no longer be
    // valid. A failed lookup is remembered too, as null, until the name or the generation changes.
    if (name != CurrentPool || registry.generation() != cachedGeneration_) {
        CurrentPool = name;
        cachedPool_ = registry.exists() ? registry.find(CurrentPool) : nullptr;
        cachedGeneration_ = registry.generation();
    }
    engine::SceneObject* o = PoolerPool::GetPooledObject(w, cachedPool_);
    if (o) {
        engine::Vec3 pos(0.0f);
        engine::Vec3 euler(0.0f);
        if (engine::SceneObject* at = spawnPoint.value().get()) {
            // A spawn point at (1, 0, 0) with position (0, 2, 0) gives (1, 2, 0), however the
            // spawn point is turned.
            pos = at->transform().position();
            if (!position.isNone()) pos += position.value();  // along the world axes
            euler = rotation.isNone() ? at->transform().eulerAngles() : rotation.value();
        } else {
            if (!position.isNone()) pos = position.value();
            if (!rotation.isNone()) euler = rotation.value();
        }
        // Placed before it is activated, so whatever wakes with it sees where it is.
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(euler);
        o->setActive(true);
        // cachedPool_ can not be null here: GetPooledObject gives nothing for a null pool.
        ++cachedPool_->spawns;
        if (w.effects().listened()) {
            char text[160];
            // A long object name is cut off at the buffer's size rather than overrunning it.
            std::snprintf(text, sizeof text, "spawn #%d %s at (%.2f, %.2f, %.2f)", cachedPool_->indexOf(o),
                          o->name().c_str(), static_cast<double>(pos.x), static_cast<double>(pos.y),
                          static_cast<double>(pos.z));
            w.effects().note(cachedPool_->traceSource(), text);
        }
    }
    if (!o && w.effects().listened()) {
        if (cachedPool_) w.effects().note(cachedPool_->traceSource(), "spawn: no free object");
        else w.effects().note("pool " + CurrentPool, "spawn: no such pool");
    }
    // Also runs when nothing was spawned, so the variable does not keep the object of an earlier
    // spawn.
    storeObject.setValue(fsm::ObjectRef(o));
    finish();
}

}  // namespace game
