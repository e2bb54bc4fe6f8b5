/*
 * Gives each object a numbered slot plus a generation, so that a remembered pair can later be
 * turned back into a pointer, or into null once the object is gone. Destruction advances the
 * slot's generation before the slot is reused, which keeps old pairs from matching the new
 * occupant.
 */
#include "engine/Object.h"

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Main-thread only, like every engine object.
struct SlotTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeList;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

}  // namespace

Object::Object() {
    SlotTable& t = table();
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
}

Object::~Object() {
    SlotTable& t = table();
    Slot& s = t.slots[slot_];
    s.object = nullptr;
    // Generation 0 is skipped on wrap-around, so a pair holding 0 never resolves.
    if (++s.generation == 0) s.generation = 1;
    t.freeList.push_back(slot_);
}

Object* Object::resolve(std::uint32_t slot, std::uint32_t generation) {
    const SlotTable& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine
