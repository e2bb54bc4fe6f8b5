#include "fsm/Event.h"

#include "fsm/Holders.h"

#include <mutex>
#include <unordered_set>

namespace {
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

namespace fsm {

EventRef::EventRef(FsmEvent* e) : name_(internName(e ? std::string_view(e->name()) : std::string_view())), event_(e) {}

const std::string* internName(std::string_view name) {
    // Node-based: addresses stay valid for the life of the process. Names come from scenes and
    // code, so the set stays small; the lock makes loading from several threads safe.
    static std::mutex mutex;
    static std::unordered_set<std::string, NameHash, std::equal_to<>> names;
    std::lock_guard lock(mutex);
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    return &*it;
}

EventTable::EventTable(engine::World&) { finished_ = getOrCreate(kFinished); }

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
