#include "fsm/Runtime.h"

#include <algorithm>

#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"

namespace fsm {

FsmRuntime& runtime(engine::World& world) { return world.service<FsmRuntime>(); }

void FsmRuntime::add(StateMachine* m) {
    compactIfSparse();
    m->runtimeSlot_ = static_cast<std::uint32_t>(machines_.slots_.size());
    machines_.slots_.push_back(m);
}

void FsmRuntime::remove(StateMachine* m) {
    auto& slots = machines_.slots_;
    const std::size_t i = m->runtimeSlot_;
    if (i >= slots.size() || slots[i] != m) return;
    for (FsmObserver* o : observers_) o->machineRemoved(*m);
    slots[i] = nullptr;
    ++machines_.holes_;
    compactIfSparse();
}

void FsmRuntime::compactIfSparse() {
    auto& slots = machines_.slots_;
    // Waits until at least half the slots are holes: with 7 slots, 3 holes stay and 4 are closed.
    // The survivors keep their order, and with it the order of broadcasts.
    if (broadcasting_ > 0 || machines_.holes_ == 0 || machines_.holes_ * 2 < slots.size()) return;
    std::size_t out = 0;
    for (StateMachine* m : slots)
        if (m) {
            m->runtimeSlot_ = static_cast<std::uint32_t>(out);
            slots[out++] = m;
        }
    slots.resize(out);
    machines_.holes_ = 0;
}

void FsmRuntime::broadcast(FsmEvent* e, const StateMachine* exclude) {
    if (!e) return;
    // Index loop over a list that a state change may grow (new machines are not reached); slots
    // stay where they are until the walk ends.
    ++broadcasting_;
    const auto& slots = machines_.slots_;
    const std::size_t n = slots.size();
    for (std::size_t i = 0; i < n && i < slots.size(); ++i) {
        StateMachine* m = slots[i];
        if (m && m != exclude && m->running()) m->sendEvent(e);
    }
    // A count and not a flag, because a machine may broadcast while it handles this event. Slots
    // can move again only when the outermost walk has ended.
    --broadcasting_;
    compactIfSparse();
}

std::uint64_t FsmRuntime::newDelayedId() {
    const std::uint64_t id = nextDelayed_++;
    pendingDelayed_.push_back(id);
    return id;
}

// An id that is no longer listed is ignored.
void FsmRuntime::delayedDone(std::uint64_t id) { std::erase(pendingDelayed_, id); }

bool FsmRuntime::isPending(std::uint64_t id) const {
    return std::find(pendingDelayed_.begin(), pendingDelayed_.end(), id) != pendingDelayed_.end();
}

void FsmRuntime::removeObserver(FsmObserver* o) {
    std::erase(observers_, o);
    std::erase(actionObservers_, o);
}

void broadcastEventByName(engine::World& world, std::string_view eventName) {
    runtime(world).broadcast(events(world).getOrCreate(eventName));
}

Variable* findBoolVariable(VariableSet& vars, std::string_view name) { return vars.find(name, VarKind::Bool); }

// If there is no Int variable of that name, the holder comes back unbound and carries just the
// name.
IntVar findIntVariable(VariableSet& vars, std::string_view name) {
    IntVar h = IntVar::named(std::string(name));
    if (Variable* v = vars.find(name, VarKind::Int)) h.bind(*v);
    return h;
}

std::vector<StatecraftFSM*> hostComponents(const engine::SceneObject& object) {
    return object.getComponents<StatecraftFSM>();
}

StatecraftFSM* firstHostComponent(const engine::SceneObject& object) { return object.getComponent<StatecraftFSM>(); }

}  // namespace fsm
