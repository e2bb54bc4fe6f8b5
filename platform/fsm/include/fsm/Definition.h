#pragma once
// What every machine built from one definition shares: its states with their transitions, the
// global transitions, the declared events, the start state and, per action position, the action's
// type. A machine (StateMachine, the instance) points at its definition and keeps only what runs:
// the active state, its variables, its own actions (one object per position), the stay list and
// its pending delayed events.
//
// A definition is built through the machine that makes it (addState, State::add, addTransition,
// ...), and is frozen when that machine is first copied: from then on it is shared, read only, by
// every copy (std::shared_ptr<const MachineDefinition>), and changing it is an error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "fsm/Names.h"
#include "fsm/State.h"

namespace fsm {

struct TypeInfo;
class TypeRegistry;
class VariableSet;
class StateMachine;

// Where one holder sits in an action and what it names, so that an instance binds it with an
// indexed store instead of describing the action and looking the name up: found once, when the
// definition is frozen, from the machine that built it.
struct HolderSlot {
    // Binds the holder at `holder` in `m`; false when it cannot (the caller then binds the action
    // field by field, which says why).
    using Bind = bool (*)(void* holder, const HolderSlot& slot, StateMachine& m);
    static constexpr std::uint32_t kNoVariable = UINT32_MAX;
    Bind bind = nullptr;
    std::uint32_t offset = 0;              // from the action's address
    std::uint32_t variable = kNoVariable;  // the named variable's position in the builder's set
    bool mustNameVariable = false;
};

class MachineDefinition {
public:
    // `host`: the definition of the machine that runs this one as a sub-machine, for its id.
    MachineDefinition(NameId name, std::shared_ptr<const MachineDefinition> host)
        : name_(name), host_(std::move(host)) {}
    MachineDefinition(const MachineDefinition&) = delete;
    MachineDefinition& operator=(const MachineDefinition&) = delete;

    // The stable id (fsm/Ids.h): the name given with setId, else the host's id and this name, else
    // the name.
    std::string id() const;
    const std::vector<std::unique_ptr<State>>& states() const { return states_; }
    State* findState(std::string_view name) const;
    State* startState() const { return start_; }
    // The position of `s` among the states (states().size() when it is not one of them).
    std::size_t indexOf(const State* s) const;
    const std::vector<Transition>& globalTransitions() const { return globalTransitions_; }
    const std::vector<FsmEvent*>& declaredEvents() const { return declaredEvents_; }
    bool declares(const FsmEvent* e) const;
    // Every state's actions, one after the other in state order: an instance's actions by position.
    std::size_t actionCount() const { return actionCount_; }
    // The longest state's action count (an instance's stay list room).
    std::size_t longestState() const;
    bool frozen() const { return frozen_; }
    // The bytes it takes on the heap, counted from its objects and lists (without the heap's own
    // overhead per block), shared by every instance.
    std::size_t heapBytes() const;

    // Set when frozen with a registry (fsm::copyMachine): each position's registered type, and
    // whether every type is registered (a copy can then share the definition).
    std::span<const TypeInfo* const> actionTypes() const { return types_; }
    bool allTypesRegistered() const { return allRegistered_; }
    // The bytes an instance's actions take in its arena (their registered sizes).
    std::size_t actionBytes() const { return actionBytes_; }
    // Whether the action at `position` has a field that can name an object or an asset (which a
    // copy of a subtree remaps); found from the fields' kinds when frozen.
    bool carriesReferences(std::size_t position) const {
        return position < references_.size() && references_[position] != 0;
    }
    // The holder slots of the action at `position`, when `a` (an instance's action there) can be
    // bound through them: it is of the type they were found in, and every field it has is a holder
    // in the action itself or has nothing to bind. Null otherwise (a list of holders, say).
    const std::vector<HolderSlot>* holderSlots(std::size_t position, const StateAction& a) const {
        if (!slots_ || position >= slots_->types.size()) return nullptr;
        const std::type_info* t = slots_->types[position];
        return t && *t == typeid(a) ? &slots_->byPosition[position] : nullptr;
    }

private:
    friend class StateMachine;
    friend class State;
    // Throws when frozen: a shared definition never changes under its instances.
    void checkEditable(std::string_view what) const;
    // Freezes it, resolving each action position's type from `actions` (an instance's, by position)
    // and its holders' slots from them and `variables` (that machine's).
    void freeze(const TypeRegistry& registry, std::span<StateAction* const> actions, const VariableSet& variables);

    NameId name_;
    NameId id_ = 0;  // setId; 0: derived
    std::shared_ptr<const MachineDefinition> host_;
    std::vector<std::unique_ptr<State>> states_;
    State* start_ = nullptr;
    std::vector<Transition> globalTransitions_;
    std::vector<FsmEvent*> declaredEvents_;
    // The same, for lookups in constant time, once there are more than a few.
    std::unique_ptr<std::unordered_set<const FsmEvent*>> declaredIndex_;
    std::size_t actionCount_ = 0;
    bool frozen_ = false;
    bool allRegistered_ = false;
    std::vector<const TypeInfo*> types_;
    std::size_t actionBytes_ = 0;
    std::vector<std::uint8_t> references_;
    // Per position: the holder slots, and the type they hold for (null: bound field by field).
    // Made when frozen, apart, so that a definition that is never shared stays as small.
    struct HolderSlots {
        std::vector<std::vector<HolderSlot>> byPosition;
        std::vector<const std::type_info*> types;
    };
    std::unique_ptr<HolderSlots> slots_;
    // The actions of the machine that builds the definition, by position (its table; it owns them).
    std::vector<StateAction*> builderActions_;
};

}  // namespace fsm
