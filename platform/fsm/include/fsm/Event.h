#pragma once
// Events: named, shared by every machine of a world; a global mark allows sending between machines.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/World.h"

namespace fsm {

class FsmEvent {
public:
    explicit FsmEvent(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool isGlobal() const { return global_; }
    void setGlobal(bool g) { global_ = g; }

private:
    std::string name_;
    bool global_ = false;
};

// The world's events by name; addresses are stable.
class EventTable : public engine::WorldService {
public:
    explicit EventTable(engine::World&);
    // The event of that name, created when there is none yet. The empty name gives one shared
    // empty-named event that belongs to no machine.
    FsmEvent* getOrCreate(std::string_view name);
    FsmEvent* find(std::string_view name) const;
    FsmEvent* finished() const { return finished_; }
    static constexpr const char* kFinished = "FINISHED";

private:
    std::vector<std::unique_ptr<FsmEvent>> events_;
    std::unordered_map<std::string_view, FsmEvent*> byName_;  // views of the events' own names
    FsmEvent* finished_ = nullptr;
};

EventTable& events(engine::World& world);

}  // namespace fsm
