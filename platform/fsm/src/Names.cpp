#include "fsm/Names.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace fsm {

namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Every interned name, found by its text and by its number. The table of numbers is read without
// the lock: it is made of fixed pages whose addresses, once published, never change.
class NameTable {
public:
    NameTable() { add(""); }  // number 0

    NameId intern(std::string_view name) {
        std::lock_guard lock(mutex_);
        if (auto it = byText_.find(name); it != byText_.end()) return it->second;
        return add(name);
    }

    const std::string& name(NameId id) const {
        const Page* page = id < kPages * kPageSize ? pages_[id / kPageSize].load(std::memory_order_acquire) : nullptr;
        static const std::string unknown;
        return page ? *(*page)[id % kPageSize] : unknown;
    }

private:
    static constexpr NameId kPageSize = 4096;
    static constexpr NameId kPages = 4096;  // 16 million names
    static constexpr NameId kLastId = kPages * kPageSize - 1;
    static_assert(kLastId <= kMaxNameId);
    using Page = std::array<const std::string*, kPageSize>;

    NameId add(std::string_view name) {
        const auto id = static_cast<NameId>(byText_.size());
        if (id > kLastId) throw std::length_error("too many distinct variable and event names");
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
        return id;
    }

    std::mutex mutex_;
    std::unordered_map<std::string, NameId, NameHash, std::equal_to<>> byText_;
    std::vector<std::unique_ptr<Page>> pageStore_;
    std::unique_ptr<std::atomic<Page*>[]> pages_ = std::make_unique<std::atomic<Page*>[]>(kPages);
};

NameTable& names() {
    static NameTable table;
    return table;
}

}  // namespace

NameId internName(std::string_view name) { return names().intern(name); }
const std::string& internedName(NameId id) { return names().name(id); }

}  // namespace fsm
