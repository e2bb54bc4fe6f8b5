/*
 * Sends a named event to a chosen destination while IfBool is true. Enter either sends at once or
 * starts a delayed send, and update then repeats the event each frame or waits for the delayed one
 * to go out.
 */
#include "game/actions/StateMachine/SendEventByNameIfBool.h"

#include "game/actions/StateMachine/SendEvents.h"  // kSendAtOnceBelow

namespace game {

void SendEventByNameIfBool::describe(fsm::FieldVisitor& v) {
    v.field("eventTarget", &eventTarget);
    v.field("sendEvent", &sendEvent, fsm::required());
    v.field("delay", &delay, {.rangeMin = 0, .rangeMax = 10});
    v.field("everyFrame", &everyFrame);
    v.field("IfBool", &IfBool);
}

void SendEventByNameIfBool::reset() {
    eventTarget = fsm::EventTargetSpec();
    sendEvent = fsm::StringVar();
    delay = fsm::FloatVar();
    everyFrame = false;
}

fsm::FsmEvent* SendEventByNameIfBool::currentEvent() {
    const std::string& name = sendEvent.value();
    // A name that gave no event is looked up again on each call, so an event that appears later is
    // still found.
    if (!cachedEvent_ || name != cachedName_) {
        cachedName_ = name;
        cachedEvent_ = eventByName(name);
    }
    return cachedEvent_;
}

void SendEventByNameIfBool::enter() {
    // A false gate sends nothing and leaves the action running; update reads the gate again.
    if (!IfBool.value()) return;
    if (delay.value() < kSendAtOnceBelow) {
        sendEventToDestination(eventTarget, sendEvent.value());
        if (!everyFrame) finish();
        return;
    }
    delayedEvent = sendDelayedEventToDestination(eventTarget, fsm::EventRef(currentEvent()), delay.value());
}

void SendEventByNameIfBool::update() {
    if (!IfBool.value()) return;
    if (everyFrame) {
        sendEventToDestination(eventTarget, currentEvent());
        return;
    }
    // Finishing waits until the delayed event has gone out.
    if (wasSent(&delayedEvent)) finish();
}

}  // namespace game
