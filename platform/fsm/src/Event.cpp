/*
 * Gives every distinct name a lasting number and address, and keeps one FsmEvent per name in each
 * EventTable. Interning goes through one table for the whole process, guarded by a mutex, while
 * finding a name by its number takes no lock. Events belong to the table that the world supplies
 * as a service; they are made on first request and nothing here removes one, so their pointers
 * hold as long as the table does.
 */
#include "fsm/Event.h"

#include "fsm/Holders.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {
// Together with std::equal_to<> this lets the map be searched with a string_view, without building
// a std::string for each lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

namespace fsm {

// A null event gets the interned empty string as its name.
EventRef::EventRef(FsmEvent* e) : name_(internName(e ? std::string_view(e->name()) : std::string_view())), event_(e) {}

namespace {

// Every interned name, found by its text and by its number. The table of numbers is read without
// the lock: it is made of fixed pages whose addresses, once published, never change.
class NameTable {
public:
    NameTable() { add(""); }  // number 0

    std::pair<const std::string*, std::uint32_t> intern(std::string_view name) {
        std::lock_guard lock(mutex_);
        if (auto it = byText_.find(name); it != byText_.end()) return {&it->first, it->second};
        return add(name);
    }

    // Splits the number into a page and an entry: 5000 is page 1, entry 904. A number past the
    // table or on an unpublished page gives an empty string; any other must be one that intern
    // handed out.
    const std::string& name(std::uint32_t id) const {
        const Page* page = id < kPages * kPageSize ? pages_[id / kPageSize].load(std::memory_order_acquire) : nullptr;
        static const std::string unknown;
        return page ? *(*page)[id % kPageSize] : unknown;
    }

private:
    static constexpr std::uint32_t kPageSize = 4096;
    static constexpr std::uint32_t kPages = 4096;  // 16 million names
    static constexpr std::uint32_t kMaxId = kPages * kPageSize - 1;
    static_assert(kMaxId <= fsm::HolderBase::kMaxNameId);
    using Page = std::array<const std::string*, kPageSize>;

    // Call with mutex_ held; the constructor may skip that because no other thread can reach the
    // table yet. The new number is the map's size before insertion, so numbers run without gaps
    // and number 4096 opens page 1.
    std::pair<const std::string*, std::uint32_t> add(std::string_view name) {
        const auto id = static_cast<std::uint32_t>(byText_.size());
        if (id > kMaxId) throw std::length_error("too many distinct variable and event names");
        const auto it = byText_.emplace(std::string(name), id).first;  // node-based: the key stays put
        std::atomic<Page*>& slot = pages_[id / kPageSize];
        Page* page = slot.load(std::memory_order_relaxed);
        if (!page) {
            pageStore_.push_back(std::make_unique<Page>());
            page = pageStore_.back().get();
        }
        (*page)[id % kPageSize] = &it->first;
        // Publishing (again) after the entry is written: a reader that sees the page sees it.
        slot.store(page, std::memory_order_release);
        return {&it->first, id};
    }

    std::mutex mutex_;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> byText_;
    std::vector<std::unique_ptr<Page>> pageStore_;
    std::unique_ptr<std::atomic<Page*>[]> pages_ = std::make_unique<std::atomic<Page*>[]>(kPages);
};

// Built on first use, so names can be interned while other globals are still being initialised.
NameTable& names() {
    static NameTable table;
    return table;
}

}  // namespace

const std::string* internName(std::string_view name) { return names().intern(name).first; }
std::uint32_t internNameId(std::string_view name) { return names().intern(name).second; }
const std::string& internedName(std::uint32_t id) { return names().name(id); }

EventTable::EventTable(engine::World&) { finished_ = getOrCreate(kFinished); }

// The map is keyed with the event's own name and not with the argument, whose characters may be
// gone after the call. The unique_ptr keeps the event in place when the vector grows.
FsmEvent* EventTable::getOrCreate(std::string_view name) {
    if (FsmEvent* e = find(name)) return e;
    events_.push_back(std::make_unique<FsmEvent>(std::string(name)));
    FsmEvent* e = events_.back().get();
    byName_.emplace(std::string_view(e->name()), e);
    return e;
}

FsmEvent* EventTable::find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

EventTable& events(engine::World& world) { return world.service<EventTable>(); }

}  // namespace fsm
