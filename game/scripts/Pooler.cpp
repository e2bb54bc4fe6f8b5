/*
 * Keeps a pool's objects in creation order and answers which free one comes first. add gives an
 * object a slot and registers the pool as its activation listener with that slot as key; later
 * activation changes come back through activeInHierarchyChanged, which updates the bit index that
 * firstFree reads.
 */
#include "game/scripts/Pooler.h"

#include <bit>

#include "engine/World.h"

namespace game {

// ---- FreeSlotIndex ----

void FreeSlotIndex::resize(std::size_t n) {
    if (n <= size_) return;
    size_ = n;
    // Rounds up at each level until one word is left: 5000 slots need 79 words, then 2, then 1.
    std::size_t words = (n + 63) / 64;
    std::size_t level = 0;
    for (;;) {
        if (levels_.size() <= level) levels_.emplace_back();
        levels_[level].resize(words, 0);
        if (words == 1) break;
        words = (words + 63) / 64;
        ++level;
    }
    // A new top level must reflect the words below it.
    for (std::size_t l = 1; l < levels_.size(); ++l)
        for (std::size_t w = 0; w < levels_[l - 1].size(); ++w)
            if (levels_[l - 1][w]) levels_[l][w / 64] |= std::uint64_t{1} << (w % 64);
}

void FreeSlotIndex::set(std::size_t slot) {
    if (slot >= size_) return;
    for (auto& level : levels_) {
        std::uint64_t& word = level[slot / 64];
        const bool wasEmpty = word == 0;
        word |= std::uint64_t{1} << (slot % 64);
        // A word that already had a bit is already marked in the level above, so the climb can
        // stop.
        if (!wasEmpty) return;
        slot /= 64;
    }
}

void FreeSlotIndex::clear(std::size_t slot) {
    if (slot >= size_) return;
    for (auto& level : levels_) {
        std::uint64_t& word = level[slot / 64];
        word &= ~(std::uint64_t{1} << (slot % 64));
        // Other free slots remain under this word, so its mark above must stay; only an emptied
        // word is unmarked further up.
        if (word != 0) return;
        slot /= 64;
    }
}

bool FreeSlotIndex::test(std::size_t slot) const { return slot < size_ && (levels_[0][slot / 64] >> (slot % 64) & 1u); }

std::size_t FreeSlotIndex::first() const {
    if (levels_.empty() || levels_.back()[0] == 0) return kNone;
    std::size_t index = 0;
    // Walks from the top word down, the lowest set bit picking the word to read in the next level.
    // With slot 130 the lowest of three or fewer levels' free slots, the path passes index 2 and
    // then gives 2 * 64 + 2 = 130.
    for (std::size_t l = levels_.size(); l-- > 0;)
        index = index * 64 + static_cast<std::size_t>(std::countr_zero(levels_[l][index]));
    return index;
}

// ---- Pooler ----

Pooler::Pooler(engine::World& world, std::string name)
    : world_(world), name_(std::move(name)), traceSource_("pool " + name_) {}

Pooler::~Pooler() { release(); }

void Pooler::add(engine::SceneObject* object) {
    const std::size_t slot = thePool_.size();
    thePool_.emplace_back(object);
    // The index must cover the slot before set is called, because set ignores slots out of range.
    free_.resize(thePool_.size());
    // A null object still takes up a slot, which is never marked free.
    if (!object) return;
    object->setActivationListener(this, static_cast<std::uint32_t>(slot));
    if (!object->activeInHierarchy()) free_.set(slot);
}

// Does not reserve the object: until it is activated, a second call returns the same one. Each
// stale slot met is cleared, so the loop ends and later calls skip it.
engine::SceneObject* Pooler::firstFree() {
    for (std::size_t slot = free_.first(); slot != FreeSlotIndex::kNone; slot = free_.first()) {
        engine::SceneObject* o = thePool_[slot].get();
        if (o && !o->destroyRequested() && !o->activeInHierarchy()) return o;
        free_.clear(slot);  // destroyed by other means: never free again
    }
    return nullptr;
}

// Reads the slot from the object's listener key instead of searching; after release the result is
// -1.
int Pooler::indexOf(const engine::SceneObject* object) const {
    if (!object || object->activationListener() != this) return -1;
    return static_cast<int>(object->activationListenerKey());
}

int Pooler::inUse() const {
    int n = 0;
    for (const auto& r : thePool_)
        if (const engine::SceneObject* o = r.get(); o && !o->destroyRequested() && o->activeInHierarchy()) ++n;
    return n;
}

void Pooler::release() {
    // Objects that now report to another listener are left alone, and a second call finds nothing
    // to detach.
    for (const auto& r : thePool_)
        if (engine::SceneObject* o = r.get(); o && o->activationListener() == this) o->setActivationListener(nullptr);
}

void Pooler::activeInHierarchyChanged(engine::SceneObject& object, bool active) {
    const std::size_t slot = object.activationListenerKey();
    if (active) {
        free_.clear(slot);
        return;
    }
    // A slot already marked free is not noted again, so the trace gets one return per change.
    if (free_.test(slot)) return;
    free_.set(slot);
    if (world_.effects().listened())
        world_.effects().note(traceSource_, "return #" + std::to_string(slot) + " " + object.name());
}

}  // namespace game
