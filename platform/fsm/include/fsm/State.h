#pragma once
// A state of a machine's definition: its name, where its actions sit among the definition's action
// positions, and the transitions that leave it. The actions themselves are each instance's own
// (StateMachine::actionsOf).
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "fsm/Names.h"
#include "fsm/StateAction.h"

namespace fsm {

class StateMachine;
class MachineDefinition;

struct Transition {
    FsmEvent* event = nullptr;
    class State* target = nullptr;
};

class State {
public:
    // Made by StateMachine::addState; `builder` is the machine whose actions add and addAction make.
    State(MachineDefinition& definition, StateMachine& builder, std::string_view name);

    const std::string& name() const { return internedName(name_); }
    const MachineDefinition& definition() const { return definition_; }
    // The machine that builds the state, while its definition is not yet shared (throws after).
    StateMachine& machine() const;

    // Building, while the definition is not yet shared: actions go to the building machine (those
    // made through add<T> into its arena), at the end of this state's positions.
    StateAction& addAction(ActionPtr action);
    // Room for `count` more actions, for a loader that knows how many come.
    void reserveActions(std::size_t count);
    template <class T>
    T& add() {
        return static_cast<T&>(addAction(placeAction<T>(arena())));
    }
    // This state's actions are the positions [firstAction, firstAction + actionCount) of its
    // definition; StateMachine::actionsOf gives an instance's.
    std::size_t firstAction() const { return first_; }
    std::size_t actionCount() const { return count_; }

    void addTransition(FsmEvent* event, State* target);
    const std::vector<Transition>& transitions() const { return transitions_; }
    // The target of this state's transition on `event`, or nullptr.
    State* transitionOn(const FsmEvent* event) const {
        for (const Transition& t : transitions_)
            if (t.event == event) return t.target;
        return nullptr;
    }

private:
    friend class StateMachine;
    friend class MachineDefinition;
    std::pmr::memory_resource& arena() const;

    MachineDefinition& definition_;
    StateMachine* builder_;  // until the definition is frozen
    NameId name_;
    std::uint32_t first_ = 0;
    std::uint32_t count_ = 0;
    // The hooks (ActionHook bits) that any action at its positions may override, in any instance:
    // a state none of whose actions has an exit hook is left without a look at its actions.
    std::uint8_t hooks_ = 0;
    std::vector<Transition> transitions_;
};

}  // namespace fsm
