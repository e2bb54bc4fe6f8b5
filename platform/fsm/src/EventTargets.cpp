// Destination records: how the runtime resolves an EventTargetSpec to machines, and the fan-out
// operations that actions call on the runtime.
#include "fsm/EventTarget.h"

#include "fsm/Fields.h"
#include "fsm/Runtime.h"
#include "fsm/StateAction.h"
#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"

namespace fsm {

const EnumInfo kEventTargetKindInfo{"EventTargetKind",
                                    {{"Self", 0},
                                     {"SceneObjects", 1},
                                     {"SceneObjectMachines", 2},
                                     {"HostComponents", 3},
                                     {"BroadcastAll", 4},
                                     {"HostMachine", 5},
                                     {"SubMachine", 6}}};

namespace {

// An event for a machine that is not running is dropped, not kept for later.
void deliver(StateMachine& m, FsmEvent* event) {
    if (m.running()) m.sendEvent(event);
}

// May return null when the named object is unset, so callers test the result.
engine::SceneObject* resolveObject(const StateMachine& from, const OwnerTarget& t) {
    if (t.option == OwnerTarget::UseOwner) return from.owner();
    return t.gameObject.value().get();
}

// Host components in component order. Indexes, not iterators: delivering an event may add
// components to the object.
template <class Fn>
void forEachHost(const engine::SceneObject& o, Fn&& fn) {
    const auto& comps = o.components();
    // The size is read afresh on each pass, so a host added during delivery gets the event too.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        auto* h = dynamic_cast<StatecraftFSM*>(comps[i].get());
        if (h && !h->destroyRequested()) fn(*h);
    }
}

// A reference that has only a name gets its event created in the table if nobody has used that
// name yet.
FsmEvent* resolveEvent(engine::World& world, const EventRef& e) {
    return e.event() ? e.event() : events(world).getOrCreate(e.name());
}

}  // namespace

// Delivers to the object's own hosts first and then depth-first through its children. The excluded
// machine is passed down, so it is skipped wherever it sits in the tree.
void sendEventToObjectTree(engine::SceneObject& object, FsmEvent* event, bool withChildren,
                           const StateMachine* exclude) {
    if (!event) return;
    forEachHost(object, [&](StatecraftFSM& h) {
        if (&h.machine() != exclude) deliver(h.machine(), event);
    });
    if (!withChildren) return;
    const auto& children = object.children();
    for (std::size_t i = 0; i < children.size(); ++i) sendEventToObjectTree(*children[i], event, true, exclude);
}

// Resolves the destination at the moment of sending. A destination that leads to nothing, such as
// an unset object or an absent sub-machine, makes the call do nothing.
void sendEventToDestination(StateMachine& from, const EventTargetSpec& target, FsmEvent* event) {
    if (!event) return;
    // Only the object, named-machine and broadcast destinations look at this; the others deliver
    // even to the sender itself.
    const StateMachine* exclude = target.excludeSelf.value() ? &from : nullptr;
    switch (target.target) {
        case EventTargetKind::Self:
            deliver(from, event);
            break;
        case EventTargetKind::SceneObjects:
            if (engine::SceneObject* o = resolveObject(from, target.gameObject))
                sendEventToObjectTree(*o, event, target.sendToChildren.value(), exclude);
            break;
        case EventTargetKind::SceneObjectMachines:
            if (engine::SceneObject* o = resolveObject(from, target.gameObject)) {
                const std::string& name = target.fsmName.value();
                forEachHost(*o, [&](StatecraftFSM& h) {
                    StateMachine& m = h.machine();
                    // An empty name matches each machine on the object. With hosts "Door" and
                    // "Alarm", the name "Alarm" reaches only the second. Children are not searched
                    // here, whatever sendToChildren says.
                    if (&m != exclude && (name.empty() || m.name() == name)) deliver(m, event);
                });
            }
            break;
        case EventTargetKind::HostComponents:
            // The cast gives null for an unset component and for one that is no machine host, and
            // both are passed over.
            if (auto* h = dynamic_cast<StatecraftFSM*>(target.fsmComponent.value().get())) deliver(h->machine(), event);
            break;
        case EventTargetKind::BroadcastAll:
            runtime(from.world()).broadcast(event, exclude);
            break;
        case EventTargetKind::HostMachine:
            if (StateMachine* host = from.hostMachine()) deliver(*host, event);
            break;
        case EventTargetKind::SubMachine:
            if (StateMachine* sub = from.findSubMachine(target.fsmName.value())) deliver(*sub, event);
            break;
    }
}

// ---- StateAction's fan-out operations ----

StateMachine* StateAction::hostMachine() const { return machine_ ? machine_->hostMachine() : nullptr; }

bool StateAction::isGlobal(const EventRef& e) const {
    if (e.event()) return e.event()->isGlobal();
    if (e.name().empty() || !machine_) return false;
    // Looks the name up without creating it, so asking leaves the table unchanged; an unknown name
    // is not global.
    const FsmEvent* ev = events(world()).find(e.name());
    return ev && ev->isGlobal();
}

const std::string& StateAction::eventName(const EventRef& e) const { return e.event() ? e.event()->name() : e.name(); }

void StateAction::sendEventTo(StateMachine& target, const EventRef& e) {
    // Tested before the event is resolved, so sending to a stopped machine adds no event to the
    // table.
    if (e.empty() || !target.running()) return;
    target.sendEvent(resolveEvent(target.world(), e));
}

// Unlike sendEventTo, this does not ask whether the target is running. An empty reference gives
// back a default DelayedEvent.
DelayedEvent StateAction::sendDelayedEventTo(StateMachine& target, const EventRef& e, float delay) {
    if (e.empty()) return {};
    return target.sendDelayedEvent(resolveEvent(target.world(), e), delay);
}

void StateAction::sendEventToObject(engine::SceneObject* target, FsmEvent* event, bool sendToChildren,
                                    bool excludeSelf) {
    if (!target || !engine::Ref<engine::SceneObject>(target)) return;
    // Without a machine of its own the action excludes nobody, since the null pointer matches no
    // host's machine.
    sendEventToObjectTree(*target, event, sendToChildren, excludeSelf ? machine_ : nullptr);
}

void StateAction::sendEventToDestination(const EventTargetSpec& target, std::string_view name) {
    if (name.empty() || !machine_) return;
    // The name is turned into an event here, being created if new, and the free function of the
    // same name does the rest.
    fsm::sendEventToDestination(*machine_, target, events(world()).getOrCreate(name));
}

void StateAction::sendEventToDestination(const EventTargetSpec& target, FsmEvent* event) {
    if (!event || event->name().empty() || !machine_) return;
    fsm::sendEventToDestination(*machine_, target, event);
}

DelayedEvent StateAction::sendDelayedEventToDestination(const EventTargetSpec& target, const EventRef& e, float delay) {
    if (e.empty() || !machine_) return {};
    FsmEvent* ev = resolveEvent(world(), e);
    // A reference may hold an event whose name is empty; that one is not scheduled either.
    if (ev->name().empty()) return {};
    // The delay is queued on the sender's machine, with the destination passed along.
    return machine_->sendDelayedEvent(ev, delay, &target);
}

}  // namespace fsm
