#include "fsm/Ids.h"

namespace fsm {

std::string stateId(const State& state) { return state.definition().id() + "/" + state.name(); }

std::string actionId(const State& state, std::size_t position) {
    return stateId(state) + "/" + std::to_string(position);
}

std::string transitionId(const StateMachine& machine, const State* from, const FsmEvent& event) {
    return (from ? stateId(*from) : machine.definitionId()) + "@" + event.name();
}

std::string listIds(const StateMachine& m) {
    std::string out;
    auto line = [&out](const std::string& id, const std::string& what) { out += id + "  " + what + "\n"; };
    for (const auto& s : m.states()) {
        line(stateId(*s), s.get() == m.startState() ? "start state" : "state");
        for (std::size_t i = 0; i < s->actionCount(); ++i) line(actionId(*s, i), m.actionsOf(*s)[i]->typeName());
        for (const Transition& t : s->transitions())
            if (t.event && t.target) line(transitionId(m, s.get(), *t.event), "transition to " + stateId(*t.target));
    }
    for (const Transition& t : m.globalTransitions())
        if (t.event && t.target) line(transitionId(m, nullptr, *t.event), "transition to " + stateId(*t.target));
    for (const auto& sub : m.subMachines()) out += listIds(*sub);
    return out;
}

}  // namespace fsm
