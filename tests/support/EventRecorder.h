/*
 * Attaches itself to the world's runtime as an observer and keeps a text for each reported event
 * except the finished one, for tests to compare or count. The recorder must be destroyed before
 * its world, because the destructor looks the runtime up again. A separate helper filters the
 * world's log by level.
 */
#pragma once
// Records every event a machine receives as "Machine:event", in arrival order.
#include <algorithm>
#include <string>
#include <vector>

#include "fsm/Runtime.h"
#include "fsm/StateMachine.h"

namespace testing_support {

class EventRecorder : public fsm::FsmObserver {
public:
    explicit EventRecorder(engine::World& world) : world_(world) { fsm::runtime(world_).addObserver(this); }
    ~EventRecorder() override { fsm::runtime(world_).removeObserver(this); }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    void eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent& e, const fsm::State*, bool) override {
        if (e.name() != fsm::EventTable::kFinished) received.push_back(m.name() + ":" + e.name());
    }
    // Compares whole entries: with "FSM:GO" and "FSM:GONE" received, count("FSM:GO") gives 1.
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(received.begin(), received.end(), entry));
    }

    std::vector<std::string> received;

private:
    engine::World& world_;
};

// The texts the engine log holds at a level, in order.
inline std::vector<std::string> logTexts(engine::World& world, engine::LogLevel level) {
    std::vector<std::string> out;
    for (const engine::LogEntry& e : world.log().entries())
        if (e.level == level) out.push_back(e.text);
    return out;
}

}  // namespace testing_support
