#include "fsm/Runtime.h"

#include <algorithm>

#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"

namespace fsm {

FsmRuntime& runtime(engine::World& world) { return world.service<FsmRuntime>(); }

void FsmRuntime::remove(StateMachine* m) {
    // From the back: machines mostly go in reverse order of creation or with their whole scene.
    auto it = std::find(machines_.rbegin(), machines_.rend(), m);
    if (it != machines_.rend()) machines_.erase(std::next(it).base());
}

void FsmRuntime::broadcast(FsmEvent* e, const StateMachine* exclude) {
    if (!e) return;
    // Index loop over a list that a state change may grow (new machines are not reached).
    const std::size_t n = machines_.size();
    for (std::size_t i = 0; i < n && i < machines_.size(); ++i) {
        StateMachine* m = machines_[i];
        if (m != exclude && m->running()) m->sendEvent(e);
    }
}

std::uint64_t FsmRuntime::newDelayedId() {
    const std::uint64_t id = nextDelayed_++;
    pendingDelayed_.push_back(id);
    return id;
}

void FsmRuntime::delayedDone(std::uint64_t id) { std::erase(pendingDelayed_, id); }

bool FsmRuntime::isPending(std::uint64_t id) const {
    return std::find(pendingDelayed_.begin(), pendingDelayed_.end(), id) != pendingDelayed_.end();
}

void FsmRuntime::removeObserver(FsmObserver* o) { std::erase(observers_, o); }

void broadcastEventByName(engine::World& world, std::string_view eventName) {
    runtime(world).broadcast(events(world).getOrCreate(eventName));
}

Variable* findBoolVariable(VariableSet& vars, std::string_view name) { return vars.find(name, VarKind::Bool); }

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
