#pragma once
// Counts down from a start time to a stop time in scaled or real time, publishing the remaining
// time every frame, and sends an event at the end.
#include "fsm/StateAction.h"

namespace game {

class CountdownTimer : public fsm::StateAction {
public:
    FSM_TYPE(CountdownTimer)

    fsm::FloatVar time;
    fsm::FloatVar stopOn;
    fsm::EventRef finishEvent;
    bool realTime = false;
    fsm::FloatVar storeValue;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;

private:
    float startTime = 0;  // real time at enter
    float timer = 0;      // seconds elapsed since enter
    float theTime = 0;    // time's value at enter
};

}  // namespace game
