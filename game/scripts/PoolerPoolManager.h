#pragma once
// The pool registry, pool name (exact, case-sensitive) to pool, and the component that empties it
// when the app quits. The registry is per world (a process has one world), created on first need
// by the pool actions; it outlives scene loads, and so do the pools' objects, which are roots
// marked to survive.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "game/scripts/Pooler.h"

namespace game {

class PoolRegistry : public engine::WorldService {
public:
    explicit PoolRegistry(engine::World& world) : world_(world) {}
    ~PoolRegistry() override;

    static PoolRegistry& of(engine::World& world) { return world.service<PoolRegistry>(); }

    // The registry exists from the first create on (until the world goes).
    bool exists() const { return exists_; }
    void create();

    Pooler* find(std::string_view name) const;
    // Enters a pool under its name (replacing one of that name).
    Pooler& put(std::unique_ptr<Pooler> pool);
    // Takes a pool out of the registry; nullptr when there is none of that name.
    std::unique_ptr<Pooler> take(std::string_view name);
    // Forgets every pool; the objects stay where they are.
    void clear();
    std::size_t size() const { return pools_.size(); }

    // Changes whenever a pool is entered or removed, so callers may keep what they looked up.
    std::uint64_t generation() const { return generation_; }

private:
    void report(engine::StateWriter& out) const;

    engine::World& world_;
    std::map<std::string, std::unique_ptr<Pooler>, std::less<>> pools_;
    std::uint64_t generation_ = 1;
    int reporter_ = 0;
    bool exists_ = false;
};

class PoolerPoolManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "PoolerPoolManager";
    const char* typeName() const override { return kTypeName; }

    PoolerPoolManager() { setFramePhases(0); }  // no per-frame work

    void onApplicationQuit() override;
    void describe(fsm::FieldVisitor&) {}
};

}  // namespace game
