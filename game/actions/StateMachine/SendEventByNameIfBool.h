#pragma once
// Sends an event given by its name (so names can live in string variables) to a destination record,
// at once or after a delay, while a bool gate is true.
#include <string>

#include "fsm/EventTarget.h"
#include "fsm/StateAction.h"

namespace game {

class SendEventByNameIfBool : public fsm::StateAction {
public:
    FSM_TYPE(SendEventByNameIfBool)

    fsm::EventTargetSpec eventTarget;
    fsm::StringVar sendEvent;
    fsm::FloatVar delay;
    bool everyFrame = false;
    fsm::BoolVar IfBool;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;

private:
    // The event of sendEvent's current name; looked up again only when the name changes.
    fsm::FsmEvent* currentEvent();

    fsm::DelayedEvent delayedEvent;  // the last delayed send; kept from one visit to the next
    std::string cachedName_;
    fsm::FsmEvent* cachedEvent_ = nullptr;
};

}  // namespace game
