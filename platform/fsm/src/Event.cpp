#include "fsm/Event.h"

#include "fsm/Holders.h"

namespace fsm {

EventRef::EventRef(FsmEvent* e) : name_(e ? e->name() : std::string()), event_(e) {}

EventTable::EventTable(engine::World&) { finished_ = getOrCreate(kFinished); }

FsmEvent* EventTable::getOrCreate(std::string_view name) {
    if (FsmEvent* e = find(name)) return e;
    events_.push_back(std::make_unique<FsmEvent>(std::string(name)));
    return events_.back().get();
}

FsmEvent* EventTable::find(std::string_view name) const {
    for (const auto& e : events_)
        if (e->name() == name) return e.get();
    return nullptr;
}

EventTable& events(engine::World& world) { return world.service<EventTable>(); }

}  // namespace fsm
