#pragma once
// One named pool: the template its objects are copied from, every object in creation order, and
// whether (and how far) it may grow. An object is free when it is not active in the hierarchy; the
// pool keeps an index of the free ones, ordered by creation and kept current by the engine's
// activation changes, so finding the first free object costs no scan of the pool.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SceneObject.h"

namespace game {

// Slots 0..n-1, each free or not; first() gives the lowest free slot. Levels of 64-bit words, each
// bit of a level telling whether a word below has a free slot, so every operation touches one word
// per level (three levels cover 262,144 slots). Changing a slot allocates nothing.
class FreeSlotIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // Grows to `n` slots; new slots are not free.
    void resize(std::size_t n);
    std::size_t size() const { return size_; }
    void set(std::size_t slot);
    void clear(std::size_t slot);
    bool test(std::size_t slot) const;
    std::size_t first() const;

private:
    std::vector<std::vector<std::uint64_t>> levels_;  // [0]: one bit per slot; the last has one word
    std::size_t size_ = 0;
};

class Pooler : public engine::ActivationListener {
public:
    Pooler(engine::World& world, std::string name);
    ~Pooler() override;
    Pooler(const Pooler&) = delete;
    Pooler& operator=(const Pooler&) = delete;

    engine::Ref<engine::SceneObject> theinstance;  // the template
    bool Growth = false;
    std::int32_t MaxGroth = 0;  // 0: no limit

    const std::string& name() const { return name_; }
    // Every object of the pool in creation order; never shrinks (destroyed ones test as missing).
    const std::vector<engine::Ref<engine::SceneObject>>& thePool() const { return thePool_; }
    // Appends an object and watches its activation.
    void add(engine::SceneObject* object);
    // The earliest-created free object, or nullptr. Objects destroyed by other means are not free.
    engine::SceneObject* firstFree();
    // The object's place in the pool, or -1 when it is not one of this pool's.
    int indexOf(const engine::SceneObject* object) const;
    int inUse() const;
    // Stops watching the objects (before the record goes).
    void release();

    // For the trace and the report.
    const std::string& traceSource() const { return traceSource_; }
    int spawns = 0;  // objects handed out by spawns
    int grown = 0;   // objects created by growth

    void activeInHierarchyChanged(engine::SceneObject& object, bool active) override;

private:
    engine::World& world_;
    std::string name_;
    std::string traceSource_;
    std::vector<engine::Ref<engine::SceneObject>> thePool_;
    FreeSlotIndex free_;
};

}  // namespace game
