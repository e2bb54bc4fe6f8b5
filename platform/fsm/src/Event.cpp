/*
 * Keeps one FsmEvent per name in each world's table, so that events can be compared by pointer.
 */
#include "fsm/Event.h"

#include <memory>

#include "fsm/Holders.h"

namespace fsm {

EventRef::EventRef(FsmEvent* e) : name_(internName(e ? std::string_view(e->name()) : std::string_view())), event_(e) {}

EventTable::EventTable(engine::World&) { finished_ = getOrCreate(kFinished); }

FsmEvent* EventTable::getOrCreate(std::string_view name) {
    if (FsmEvent* e = find(name)) return e;
    events_.push_back(std::make_unique<FsmEvent>(std::string(name)));
    FsmEvent* e = events_.back().get();
    // The key views the event's own name, which is why events are held by unique_ptr and stay put
    // when the vector grows.
    byName_.emplace(std::string_view(e->name()), e);
    return e;
}

FsmEvent* EventTable::find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

EventTable& events(engine::World& world) { return world.service<EventTable>(); }

}  // namespace fsm
