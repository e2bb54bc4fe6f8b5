#pragma once
// A state: an ordered list of actions and the transitions that leave it.
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "fsm/Names.h"
#include "fsm/StateAction.h"

namespace fsm {

class StateMachine;

struct Transition {
    FsmEvent* event = nullptr;
    class State* target = nullptr;
};

class State {
public:
    // Actions made through add<T> go into the machine's arena.
    State(StateMachine& machine, std::string_view name);

    const std::string& name() const { return internedName(name_); }
    StateMachine& machine() const { return machine_; }

    StateAction& addAction(ActionPtr action);
    // Room for `count` actions in the list, for a loader that knows how many come.
    void reserveActions(std::size_t count) { actions_.reserve(count); }
    template <class T>
    T& add() {
        return static_cast<T&>(addAction(placeAction<T>(arena())));
    }
    const std::vector<ActionPtr>& actions() const { return actions_; }

    void addTransition(FsmEvent* event, State* target) { transitions_.push_back({event, target}); }
    const std::vector<Transition>& transitions() const { return transitions_; }
    // The target of this state's transition on `event`, or nullptr.
    State* transitionOn(const FsmEvent* event) const {
        for (const Transition& t : transitions_)
            if (t.event == event) return t.target;
        return nullptr;
    }

private:
    friend class StateMachine;
    std::pmr::memory_resource& arena() const;

    StateMachine& machine_;
    NameId name_;
    std::vector<ActionPtr> actions_;
    std::vector<Transition> transitions_;
};

}  // namespace fsm
