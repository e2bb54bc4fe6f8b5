/*
 * Routes one event to the destination kind chosen in eventTarget, once on enter or again on
 * updates. DoSendEvents checks the event and the chosen destination, then passes single machines
 * through Send or sendTo, where the delay is applied. Whole-object sends and broadcasts bypass
 * that step and so ignore the delay. Problems are logged with LogPath as their origin, and
 * deliveries made before a problem stand.
 */
#include "game/actions/StateMachine/SendEvents.h"

#include "fsm/Runtime.h"
#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"

namespace game {

void SendEvents::describe(fsm::FieldVisitor& v) {
    FsmStateActionAdvanced::describe(v);
    v.field("eventTarget", fsm::enumField(eventTarget, fsm::kEventTargetKindInfo));
    v.field("gameObjects", &gameObjects);
    v.field("fsmComponents", &fsmComponents, {.assetType = fsm::StatecraftFSM::kTypeName});
    v.field("sendToChildren", &sendToChildren);
    v.field("FSMName", &FSMName);
    v.field("excludeSelf", &excludeSelf);
    v.field("subFSMName", &subFSMName);
    v.field("sendEvent", &sendEvent);
    // The range is only declared to the visitor; sendTo uses the delay as it finds it, without
    // clamping.
    v.field("delay", &delay, {.rangeMin = 0, .rangeMax = 10});
}

void SendEvents::reset() {
    eventTarget = fsm::EventTargetKind::SceneObjectMachines;
    gameObjects.clear();
    fsmComponents.clear();
    sendToChildren = false;
    FSMName = std::string();
    excludeSelf = false;
    subFSMName = std::string();
    sendEvent = fsm::EventRef();
    delay = 0.0f;
    FsmStateActionAdvanced::reset();
}

void SendEvents::enter() {
    DoSendEvents();
    if (!everyFrame) finish();
}

void SendEvents::OnActionUpdate() { DoSendEvents(); }

// For an object Door whose machine Lock is in state Open the text is
// Door("Lock")>"Open">"SendEvents". A missing owner, machine or host leaves its part blank, so the
// path can be built while reporting any of these problems.
std::string SendEvents::LogPath() const {
    std::string path = owner() ? owner()->name() : std::string();
    path += "(\"";
    if (machine()) path += machine()->name();
    path += "\")>\"";
    if (machine() && machine()->hostComponent()) path += machine()->hostComponent()->machine().activeStateName();
    path += "\">\"SendEvents\"";
    return path;
}

void SendEvents::fail(const std::string& text) { world().log().error(text); }

void SendEvents::DoSendEvents() {
    if (sendEvent.empty()) {
        fail("'Send Event' is empty in " + LogPath() + "!");
        return;
    }
    switch (eventTarget) {
        case fsm::EventTargetKind::Self:
            if (machine()) sendTo(*machine(), sendEvent);
            break;
        case fsm::EventTargetKind::SceneObjects:
        case fsm::EventTargetKind::SceneObjectMachines: {
            // Both kinds share the checks on the list and its objects, and part only at the
            // delivery.
            const bool allMachines = eventTarget == fsm::EventTargetKind::SceneObjects;
            if (gameObjects.empty()) {
                fail("No GameObjects set in " + LogPath() + "!");
                return;
            }
            for (const fsm::ObjectVar& entry : gameObjects) {
                if (entry.isNone()) continue;
                engine::SceneObject* object = entry.value().get();
                // Unlike a none entry, which is skipped, a null object ends the pass. With three
                // entries and the second null, the first has been sent to and the third gets
                // nothing.
                if (!object) {
                    fail("Some GameObjects are null in " + LogPath() + "!");
                    return;
                }
                if (!fsm::firstHostComponent(*object)) {
                    fail("GameObject " + object->name() + " in " + LogPath() +
                         (allMachines ? " doesn't have a StatecraftFSM component to send to!"
                                      : " doesn't have a StatecraftFSM component to send to"));
                    return;
                }
                if (allMachines) {
                    // Always at once and never leaving out the own machine.
                    sendEventToObject(object, sendEvent.event() ? sendEvent.event() : eventByName(sendEvent.name()),
                                      sendToChildren.value(), false);
                    continue;
                }
                const std::string& name = FSMName.value();
                const auto& comps = object->components();
                // Walks by index and reads the size anew each round, because a delivery in the
                // body could change the component list and invalidate iterators.
                for (std::size_t i = 0; i < comps.size(); ++i) {
                    auto* host = dynamic_cast<fsm::StatecraftFSM*>(comps[i].get());
                    if (!host || host->destroyRequested()) continue;
                    // An empty FSMName selects every machine on the object. A given name selects
                    // all machines bearing it, not just the first.
                    if (name.empty() || host->machine().name() == name) Send(host, sendEvent);
                }
            }
            break;
        }
        case fsm::EventTargetKind::HostComponents:
            if (fsmComponents.empty()) {
                fail("No FSMComponents in " + LogPath() + "set!");
                return;
            }
            for (std::size_t i = 0; i < fsmComponents.size(); ++i) {
                const fsm::AssetVar& entry = fsmComponents[i];
                if (entry.isNone()) continue;
                auto* host = dynamic_cast<fsm::StatecraftFSM*>(entry.value().get());
                if (!host || host->destroyRequested()) {
                    // Skipped, so the other entries still get the event; reported so it can be found.
                    fail("FSMComponents element " + std::to_string(i) + " in " + LogPath() +
                         " doesn't hold a StatecraftFSM component!");
                    continue;
                }
                Send(host, sendEvent);
            }
            break;
        case fsm::EventTargetKind::BroadcastAll:
            // excludeSelf matters for this kind alone; the other destinations do not read it.
            if (isGlobal(sendEvent)) broadcastEvent(sendEvent, excludeSelf.value());
            else fail("You are trying to broadcast an event that isn't global in " + LogPath() + "!");
            break;
        case fsm::EventTargetKind::HostMachine:
            // The host machine and the sub-machine are reached as machines rather than components,
            // so they go straight to sendTo and still honour the delay.
            if (fsm::StateMachine* host = hostMachine()) sendTo(*host, sendEvent);
            else fail("Current FSM from " + LogPath() + " isn't a SubFSM!");
            break;
        case fsm::EventTargetKind::SubMachine:
            if (fsm::StateMachine* sub = findSubMachine(subFSMName.value())) sendTo(*sub, sendEvent);
            else fail("Current FSM from " + LogPath() + " doesn't have a SubFSM called " + subFSMName.value() + "!");
            break;
    }
}

void SendEvents::Send(fsm::StatecraftFSM* component, const fsm::EventRef& event) {
    if (component) sendTo(component->machine(), event);
}

void SendEvents::sendTo(fsm::StateMachine& target, const fsm::EventRef& event) {
    // The bound is strict: 0.0005 sends at once, 0.5 is delayed. everyFrame overrides the delay,
    // so a delay of 2 still sends at once on each pass instead of queueing another delayed event
    // every frame.
    if (delay.value() < kSendAtOnceBelow || everyFrame) sendEventTo(target, event);
    else sendDelayedEventTo(target, sendEvent, delay.value());
}

}  // namespace game
