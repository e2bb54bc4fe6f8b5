#pragma once
// A state: an ordered list of actions and the transitions that leave it.
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "fsm/StateAction.h"

namespace fsm {

class StateMachine;

struct Transition {
    FsmEvent* event = nullptr;
    class State* target = nullptr;
};

class State {
public:
    // Actions made through add<T> go into `arena` (the machine's) when there is one.
    State(StateMachine& machine, std::string name, std::pmr::memory_resource* arena = nullptr)
        : machine_(machine), name_(std::move(name)), arena_(arena) {}

    const std::string& name() const { return name_; }
    StateMachine& machine() const { return machine_; }

    StateAction& addAction(ActionPtr action);
    template <class T>
    T& add() {
        return static_cast<T&>(addAction(arena_ ? placeAction<T>(*arena_) : ActionPtr(std::make_unique<T>())));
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
    StateMachine& machine_;
    std::string name_;
    std::pmr::memory_resource* arena_;
    std::vector<ActionPtr> actions_;
    std::vector<Transition> transitions_;
};

}  // namespace fsm
