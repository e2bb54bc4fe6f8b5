/*
 * Owns the pools by name and counts changes to the set, so that callers can tell when a looked-up
 * pointer may be stale. The first put or create also adds a state report, which lasts until the
 * registry is destroyed.
 */
#include "game/scripts/PoolerPoolManager.h"

namespace game {

PoolRegistry::~PoolRegistry() {
    // The reporter's callback captures this, so it has to go before the registry does.
    if (reporter_) world_.stateReporters().remove(reporter_);
}

void PoolRegistry::create() {
    if (exists_) return;
    exists_ = true;
    reporter_ = world_.stateReporters().add("pools", [this](engine::StateWriter& out) { report(out); });
}

Pooler* PoolRegistry::find(std::string_view name) const {
    auto it = pools_.find(name);
    return it != pools_.end() ? it->second.get() : nullptr;
}

Pooler& PoolRegistry::put(std::unique_ptr<Pooler> pool) {
    create();
    ++generation_;
    std::unique_ptr<Pooler>& slot = pools_[pool->name()];
    // Replacing a pool destroys the old one here, which makes it stop watching its objects;
    // pointers to it from find become invalid.
    slot = std::move(pool);
    return *slot;
}

std::unique_ptr<Pooler> PoolRegistry::take(std::string_view name) {
    auto it = pools_.find(name);
    if (it == pools_.end()) return nullptr;
    std::unique_ptr<Pooler> pool = std::move(it->second);
    pools_.erase(it);
    // The caller now owns the pool, but lookups by this name must still be repeated.
    ++generation_;
    return pool;
}

void PoolRegistry::clear() {
    // With nothing to forget, the generation stays and kept lookups remain valid.
    if (pools_.empty()) return;
    pools_.clear();
    ++generation_;
}

void PoolRegistry::report(engine::StateWriter& out) const {
    for (const auto& [name, pool] : pools_) {
        out.beginObject(name);
        const engine::SceneObject* t = pool->theinstance.get();
        out.value("template", t ? (t->stored() ? "stored " + t->name() : t->path()) : std::string("missing"));
        out.value("objects", static_cast<int>(pool->thePool().size()));
        out.value("inUse", pool->inUse());
        out.value("spawns", pool->spawns);
        out.value("grown", pool->grown);
        out.value("Growth", pool->Growth);
        out.value("MaxGroth", pool->MaxGroth);
        out.end();
    }
}

void PoolerPoolManager::onApplicationQuit() {
    PoolRegistry& r = PoolRegistry::of(world());
    if (r.exists()) r.clear();
}

}  // namespace game
