/*
 * Enter records the start value and a clock reading; update then works out the elapsed time,
 * publishes what is left and finishes at the stop value.
 */
#include "game/actions/Time/CountdownTimer.h"

namespace game {

void CountdownTimer::describe(fsm::FieldVisitor& v) {
    v.field("time", &time, fsm::required());
    v.field("stopOn", &stopOn);
    v.field("finishEvent", &finishEvent);
    v.field("realTime", &realTime);
    v.field("storeValue", &storeValue, fsm::variableOnly());
}

void CountdownTimer::reset() {
    time = 1.0f;
    stopOn = 0.0f;
    finishEvent = fsm::EventRef();
    realTime = false;
    storeValue = fsm::FloatVar();
}

void CountdownTimer::enter() {
    // A start value at or below stopOn finishes at once, and storeValue is not written.
    if (time.value() > stopOn.value()) {
        theTime = time.value();
        startTime = StateAction::realTime();
        timer = 0;
        return;
    }
    sendEvent(finishEvent);
    finish();
}

void CountdownTimer::update() {
    if (realTime) timer = StateAction::realTime() - startTime;
    else timer += world().time().deltaTime();
    storeValue.setValue(theTime - timer);
    // With a start of 5 and stopOn at 2, this holds once 3 seconds have elapsed.
    if (storeValue.value() <= stopOn.value()) {
        finish();
        if (!finishEvent.empty()) sendEvent(finishEvent);
    }
}

}  // namespace game
