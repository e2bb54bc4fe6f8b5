#pragma once
// An action that counts its hooks and can finish or send an event on demand, for contract tests.
#include <string>
#include <vector>

#include "fsm/StateAction.h"

namespace testing_support {

class CountingAction : public fsm::StateAction {
public:
    FSM_TYPE(CountingAction)

    int preprocessed = 0, inits = 0, enters = 0, updates = 0, lateUpdates = 0, fixedUpdates = 0, exits = 0;
    bool finishOnEnter = false;
    int finishOnUpdate = -1;  // finish at this update count (1 = first update)
    fsm::EventRef sendOnEnter;
    int sendOnUpdate = -1;  // send `sendEvent` at this update count
    fsm::EventRef sendEvent_;
    bool askLate = false, askFixed = false;
    std::vector<std::string>* journal = nullptr;  // shared call log: "name:hook"
    std::string label = "A";

    void preprocess() override {
        ++preprocessed;
        if (askLate) requestLateUpdate();
        if (askFixed) requestFixedUpdate();
        note("preprocess");
    }
    void init() override {
        ++inits;
        note("init");
    }
    void enter() override {
        ++enters;
        note("enter");
        if (!sendOnEnter.empty()) sendEvent(sendOnEnter);
        if (finishOnEnter) finish();
    }
    void update() override {
        ++updates;
        note("update");
        if (updates == sendOnUpdate) sendEvent(sendEvent_);
        if (updates == finishOnUpdate) finish();
    }
    void lateUpdate() override {
        ++lateUpdates;
        note("late");
    }
    void fixedUpdate() override {
        ++fixedUpdates;
        note("fixed");
    }
    void exit() override {
        ++exits;
        note("exit");
    }

    // Exposes the runtime operations to tests.
    using fsm::StateAction::broadcastEvent;
    using fsm::StateAction::finish;
    using fsm::StateAction::logError;
    using fsm::StateAction::logWarning;
    using fsm::StateAction::machineOnObject;
    using fsm::StateAction::randomWeightedIndex;
    using fsm::StateAction::resolveOwnerTarget;
    using fsm::StateAction::sendDelayedEvent;
    using fsm::StateAction::sendEvent;
    using fsm::StateAction::sendEventToObject;
    using fsm::StateAction::wasSent;

private:
    void note(const char* hook) {
        if (journal) journal->push_back(label + ":" + hook);
    }
};

}  // namespace testing_support
