#include "fsm/StateAction.h"

#include "fsm/Runtime.h"
#include "fsm/State.h"
#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"

namespace fsm {

engine::World& StateAction::world() const { return machine_->world(); }

State* StateAction::state() const {
    if (!machine_) return nullptr;
    for (const auto& s : machine_->states())
        for (const StateAction* a : machine_->actionsOf(*s))
            if (a == this) return s.get();
    return nullptr;
}

void StateAction::finish() {
    finished_ = true;
    if (machine_) machine_->actionFinished(*this);
}

void StateAction::sendEvent(const EventRef& e) {
    if (e.empty() || !machine_) return;
    FsmEvent* ev = e.event() ? e.event() : events(world()).getOrCreate(e.name());
    machine_->sendEvent(ev);
}

DelayedEvent StateAction::sendDelayedEvent(const EventRef& e, float delay) {
    if (e.empty() || !machine_) return {};
    FsmEvent* ev = e.event() ? e.event() : events(world()).getOrCreate(e.name());
    return machine_->sendDelayedEvent(ev, delay);
}

// A null or empty handle counts as sent. Otherwise the answer is only that the id has left the
// pending list.
bool StateAction::wasSent(const DelayedEvent* handle) const {
    if (!handle || !*handle) return true;
    return !runtime(world()).isPending(handle->id);
}

void StateAction::broadcastEvent(const EventRef& e, bool excludeSelf) {
    if (e.empty()) return;
    FsmEvent* ev = e.event() ? e.event() : events(world()).getOrCreate(e.name());
    runtime(world()).broadcast(ev, excludeSelf ? machine_ : nullptr);
}

void StateAction::sendEventToObject(engine::SceneObject* target, std::string_view eventName, bool sendToChildren,
                                    bool excludeSelf) {
    if (!target || !engine::Ref<engine::SceneObject>(target)) return;
    FsmEvent* ev = events(world()).getOrCreate(eventName);
    auto deliver = [&](engine::SceneObject& o) {
        // The hosts are collected before the first delivery, so one added to this object by that
        // delivery does not get the event.
        for (StatecraftFSM* host : hostComponents(o)) {
            StateMachine& m = host->machine();
            if (excludeSelf && &m == machine_) continue;
            if (m.running()) m.sendEvent(ev);
        }
    };
    // An explicit stack gives the order of a recursive walk: if A has children B and C, and B has
    // child D, the order is A, B, D, C. Children are read after their parent was served, so
    // changes made by that delivery count.
    std::vector<engine::SceneObject*> stack{target};
    while (!stack.empty()) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        deliver(*o);
        if (!sendToChildren) break;
        // Children in order: push reversed so the first child is delivered first.
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
}

FsmEvent* StateAction::eventByName(std::string_view name) { return events(world()).getOrCreate(name); }

StateMachine* StateAction::findSubMachine(std::string_view name) const {
    return machine_ ? machine_->findSubMachine(name) : nullptr;
}

// An empty name takes the first host's machine. A name that matches none logs a warning and
// returns that same machine, so the caller cannot tell from the result whether the name was found;
// null means a bad object or no hosts.
StateMachine* StateAction::machineOnObject(engine::SceneObject* object, std::string_view machineName) {
    if (!object || !engine::Ref<engine::SceneObject>(object)) return nullptr;
    const std::vector<StatecraftFSM*> hosts = hostComponents(*object);
    StateMachine* first = hosts.empty() ? nullptr : &hosts.front()->machine();
    if (machineName.empty()) return first;
    for (StatecraftFSM* h : hosts)
        if (h->machine().name() == machineName) return &h->machine();
    world().log().warning("Could not find FSM \"" + std::string(machineName) + "\" on GameObject \"" + object->name() +
                          "\"; using its first FSM");
    return first;
}

// Routines belong to the host component, so without one nothing starts and a default id is
// returned.
engine::RoutineId StateAction::startRoutine(engine::Routine routine) {
    if (!machine_ || !machine_->hostComponent()) return {};
    return machine_->hostComponent()->startRoutine(std::move(routine));
}

void StateAction::stopRoutine(engine::RoutineId id) {
    if (machine_ && machine_->hostComponent()) machine_->hostComponent()->stopRoutine(id);
}

void StateAction::logWarning(std::string_view text) {
    if (machine_) machine_->record(engine::LogLevel::Warning, this, text);
}

void StateAction::logError(std::string_view text) {
    if (machine_) machine_->record(engine::LogLevel::Error, this, text);
}

// With the owner option the reference in the target is not looked at.
engine::SceneObject* StateAction::resolveOwnerTarget(const OwnerTarget* target) const {
    if (!target) return nullptr;
    if (target->option == OwnerTarget::UseOwner) return owner_;
    return target->gameObject.value().get();
}

void StateAction::requestLateUpdate() {
    if (machine_) machine_->requestLateUpdate();
}

void StateAction::requestFixedUpdate() {
    if (machine_) machine_->requestFixedUpdate();
}

// Picks an index with a chance in proportion to its weight, which must not be negative. With
// weights 1 and 3 and a random value of 0.5, draw starts at 2, is not below 1, drops to 1 and is
// below 3, so the result is 1. No weights, or only zeros, give -1, which callers must handle
// before indexing.
int StateAction::randomWeightedIndex(std::span<const FloatVar> weights) {
    float sum = 0;
    for (const FloatVar& w : weights) sum += w.value();
    float draw = runtime(world()).random01() * sum;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const float w = weights[i].value();
        if (draw < w) return static_cast<int>(i);
        draw -= w;
    }
    return -1;
}

float StateAction::realTime() const { return static_cast<float>(world().time().realtimeSinceStartup()); }

// Accepts a null target and then ends the text with "null", so it can be used when the lookup of
// the object itself failed.
std::string missingComponentText(const char* kind, const engine::SceneObject* target) {
    return std::string("Missing component: ") + kind + " on: " + (target ? target->name() : std::string("null"));
}

}  // namespace fsm
