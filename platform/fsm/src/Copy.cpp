/*
 * Copies components' fields and whole machines from one object to another, translating object and
 * asset references through a CopyMap on the way. RegistryCopier adds a component first and fills
 * it in a separate call; fields travel by running the same describer over destination and source
 * and pairing them by position. A machine's copy shares the source's definition when its action
 * types are all registered, and otherwise builds states and transitions of its own. In both cases
 * variables are set up before actions. Swapping a machine to another definition reuses the same
 * action placement, with an empty map.
 */
#include "fsm/Copy.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "fsm/StatecraftFSM.h"

namespace fsm {

namespace {

// Only the two reference alternatives go through the map; any other value is returned as it is.
Value remapValue(const Value& v, const engine::CopyMap& map) {
    if (const auto* o = std::get_if<ObjectRef>(&v)) return map.remap(*o);
    if (const auto* a = std::get_if<AssetRef>(&v)) return map.remap(*a);
    return v;
}

// The copy must hold no link to a variable of the source's machine, so it is unbound straight
// after the assignment; Binder links it when its own machine initialises. The remap reads
// ownValue, the holder's own value and not that of a variable it names.
template <class T, VarKind K>
void copyHolder(const Var<T, K>& from, Var<T, K>& to, const engine::CopyMap& map) {
    to = from;
    to.unbind();
    if constexpr (std::is_same_v<T, ObjectRef> || std::is_same_v<T, AssetRef>) to.setValue(map.remap(from.ownValue()));
}
void copyHolder(const EnumVar& from, EnumVar& to, const engine::CopyMap&) {
    to = from;
    to.unbind();
}
void copyHolder(const ArrayVar& from, ArrayVar& to, const engine::CopyMap& map) {
    to = from;
    to.unbind();
    // The new list is built apart because `from` and `to` are the same holder when FieldCopier
    // remaps in place; the elements are all read before setElements replaces them.
    std::vector<Value> elements;
    elements.reserve(from.elements().size());
    for (const Value& v : from.elements()) elements.push_back(remapValue(v, map));
    to.setElements(std::move(elements));
}
void copyHolder(const AnyVar& from, AnyVar& to, const engine::CopyMap&) {
    to = from;
    to.unbind();
}
// Copied member by member, so that the inner holder is unbound and remapped like any other.
void copyHolder(const OwnerTarget& from, OwnerTarget& to, const engine::CopyMap& map) {
    to.option = from.option;
    copyHolder(from.gameObject, to.gameObject, map);
}

template <class T>
concept PlainValue = std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, engine::Vec2> || std::is_same_v<T, engine::Vec3> ||
    std::is_same_v<T, engine::Color>;

// Gathers the destination's fields; the source's are then visited in the same order.
class FieldList : public FieldVisitor {
public:
    // A FieldRef points at the live field, so the list is usable only while the described object
    // exists.
    void field(std::string_view, FieldRef ref, const FieldMeta&) override { refs.push_back(ref); }
    std::vector<FieldRef> refs;
};

// Copies the visited fields into `to`'s, in order; without `to`, remaps the visited fields in place.
class FieldCopier : public FieldVisitor {
public:
    FieldCopier(const std::vector<FieldRef>* to, const engine::CopyMap& map) : to_(to), map_(map) {}

    void field(std::string_view, FieldRef ref, const FieldMeta&) override {
        // A source with more fields than the destination has its surplus ignored.
        if (to_ && index_ >= to_->size()) return;
        // The index advances even when the kinds below turn out to differ, so one mismatched pair
        // does not shift the pairs after it. Without `to_` the field is its own destination: each
        // copyOne then assigns it to itself and the remapping is what remains.
        const FieldRef& dst = to_ ? (*to_)[index_++] : ref;
        std::visit(
            [&](auto src) {
                using R = decltype(src);
                // Copies only when both sides hold exactly the same alternative; a field whose
                // kind differs keeps the destination's value.
                if (const R* d = std::get_if<R>(&dst)) copyOne(src, *d);
            },
            ref);
    }

private:
    // One overload per field kind and no catch-all, so a new kind does not compile until it is
    // copied here too.
    template <class T>
    requires PlainValue<T>
    void copyOne(T* from, T* to) { *to = *from; }
    template <class T, VarKind K>
    void copyOne(Var<T, K>* from, Var<T, K>* to) {
        copyHolder(*from, *to, map_);
    }
    void copyOne(EnumVar* from, EnumVar* to) { copyHolder(*from, *to, map_); }
    void copyOne(ArrayVar* from, ArrayVar* to) { copyHolder(*from, *to, map_); }
    void copyOne(AnyVar* from, AnyVar* to) { copyHolder(*from, *to, map_); }
    void copyOne(OwnerTarget* from, OwnerTarget* to) { copyHolder(*from, *to, map_); }
    void copyOne(EventRef* from, EventRef* to) { *to = *from; }  // events are the world's, shared
    void copyOne(engine::Ref<engine::SceneObject>* from, engine::Ref<engine::SceneObject>* to) {
        *to = map_.remap(*from);
    }
    // The destination takes the source's length, losing surplus elements, and then each element
    // goes through the overload for its own type, so lists of holders are unbound and remapped
    // too. With 3 elements copied into a list of 5, the last 2 are dropped. In place, the resize
    // changes nothing.
    template <class T>
    void copyOne(std::vector<T>* from, std::vector<T>* to) {
        to->resize(from->size());
        for (std::size_t i = 0; i < from->size(); ++i) copyOne(&(*from)[i], &(*to)[i]);
    }
    // Goes holder by holder, since a plain assignment of the whole record would neither unbind the
    // holders nor remap the object they name.
    void copyOne(EventTargetSpec* from, EventTargetSpec* to) {
        to->target = from->target;
        copyHolder(from->excludeSelf, to->excludeSelf, map_);
        copyHolder(from->gameObject, to->gameObject, map_);
        copyHolder(from->fsmName, to->fsmName, map_);
        copyHolder(from->sendToChildren, to->sendToChildren, map_);
        copyHolder(from->fsmComponent, to->fsmComponent, map_);
    }
    // These two field kinds reach their value through accessors, each side using its own accessor
    // with its own target.
    void copyOne(const EnumField& from, const EnumField& to) { to.set(to.target, from.get(from.target)); }
    void copyOne(const ObjectRefField& from, const ObjectRefField& to) {
        to.assign(to.target, map_.remap(from.get(from.target)));
    }

    const std::vector<FieldRef>* to_;
    const engine::CopyMap& map_;
    std::size_t index_ = 0;
};

// The destination is described first, as the copier needs the complete list before the source's
// first field arrives. Both describers have one template type, so callers make them with the same
// lambda; this also gives both visits the same field order when the two objects are of one type.
template <class Describe>
void copyDescribed(Describe&& describeFrom, Describe&& describeTo, const engine::CopyMap& map) {
    FieldList to;
    describeTo(to);
    FieldCopier copier(&to.refs, map);
    describeFrom(copier);
}

// Returns the number of states for a null or foreign state, so callers test the result against the
// size before using it.
std::size_t indexOf(const std::vector<std::unique_ptr<State>>& states, const State* s) {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].get() == s) return i;
    return states.size();
}

// An empty destination takes the whole set at once and then remaps in place. One that already has
// variables goes through the slower path below, which adds them one at a time.
void copyVariables(const StateMachine& from, StateMachine& to, const engine::CopyMap& map) {
    if (to.variables().all().empty()) {
        // Records, values and elements as they are; then what may point into the copied subtree.
        to.variables().copyFrom(from.variables());
        // With nothing to remap, the values just copied are final.
        if (map.empty()) return;
        for (Variable* v : to.variables().all()) {
            if (v->kind() == VarKind::Object || v->kind() == VarKind::Asset) v->set(remapValue(v->value(), map));
            if (v->kind() == VarKind::Array)
                for (Value& e : v->elements()) e = remapValue(e, map);
        }
        return;
    }
    to.variables().reserve(from.variables().all().size());
    for (const Variable* v : from.variables().all()) {
        Variable* copy = to.variables().add(v->name(), v->kind());
        // A variable that add refuses is skipped, and nothing of the source's is written for it.
        if (!copy) continue;
        copy->set(remapValue(v->value(), map));
        copy->setEnumType(v->enumType());
        copy->elementKind = v->elementKind;
        if (const auto& elements = v->elements(); !elements.empty()) {
            auto& list = copy->elements();
            list.reserve(elements.size());
            for (const Value& e : elements) list.push_back(remapValue(e, map));
        }
    }
}

std::vector<VarKind> kindsOf(const StateMachine& m) {
    std::vector<VarKind> kinds;
    kinds.reserve(m.variables().all().size());
    for (const Variable* v : m.variables().all()) kinds.push_back(v->kind());
    return kinds;
}

// A machine with an action of a type the registry lacks cannot share its definition (the copy
// leaves that action out): its copy builds states, transitions and actions of its own.
void rebuildMachine(const StateMachine& from, StateMachine& to, const TypeRegistry& registry,
                    const engine::CopyMap& map) {
    if (!from.hostMachine()) to.setDefinitionId(from.definitionId());  // a sub-machine's follows its host's
    const std::vector<VarKind> kinds = kindsOf(from);
    std::vector<std::string_view> actionTypes;
    for (const StateAction* a : from.actions()) actionTypes.emplace_back(a->typeName());
    // The arena is sized from the variables' kinds and the actions' type names before either is
    // created, so this has to come ahead of copyVariables and createActionIn.
    reserveMachineArena(registry, to, kinds, actionTypes);
    copyVariables(from, to, map);
    for (FsmEvent* e : from.declaredEvents()) to.declareEvent(e->name(), e->isGlobal());
    for (const auto& s : from.states()) {
        // A state is added for each source state, even if some of its actions are left out below.
        // The transitions rely on this: a state's index in the source is its index in the copy.
        State& copy = to.addState(s->name());
        copy.reserveActions(s->actionCount());
        for (StateAction* a : from.actionsOf(*s)) {
            ActionPtr made = registry.createActionIn(a->typeName(), to.actionArena());
            if (!made) {
                from.world().log().warning("copy of machine " + from.label() + ": action " + a->typeName() +
                                           " in state " + s->name() + " is not a registered type; left out");
                continue;
            }
            copyActionFields(*a, *made, map);
            copy.addAction(std::move(made));
        }
    }
    const auto& fromStates = from.states();
    const auto& toStates = to.states();
    // Transitions wait until all states exist, because a target may come later in the list. For
    // states A and B with a transition from A to B, indexOf gives 1 and the copy's transition
    // points at its own state 1. A target that is not among the source's states gives the size and
    // is dropped.
    for (std::size_t i = 0; i < fromStates.size(); ++i)
        for (const Transition& t : fromStates[i]->transitions()) {
            const std::size_t target = indexOf(fromStates, t.target);
            if (target < toStates.size()) toStates[i]->addTransition(t.event, toStates[target].get());
        }
    for (const Transition& t : from.globalTransitions()) {
        const std::size_t target = indexOf(fromStates, t.target);
        if (target < toStates.size()) to.addGlobalTransition(t.event, toStates[target].get());
    }
    const std::size_t start = indexOf(fromStates, from.startState());
    // A source without a start state leaves the copy without one as well.
    to.setStartState(start < toStates.size() ? toStates[start].get() : nullptr);
}

// `to`'s actions, copies of `from`'s, position by position, every type registered.
void placeActionsLike(const StateMachine& from, StateMachine& to, const MachineDefinition& definition,
                      const TypeRegistry& registry, const engine::CopyMap& map) {
    const std::span<const TypeInfo* const> types = definition.actionTypes();
    const std::span<StateAction* const> source = from.actions();
    // Actions that have not run are copied whole by their type's copy; those of a machine that
    // runs get their configuration only, field by field, as the loader gives it.
    const bool whole = !from.initialized();
    const bool remap = !map.empty();
    // Each type is dereferenced unchecked, so callers must first make sure that allTypesRegistered
    // holds for the definition.
    to.placeActions([&](std::size_t i) -> ActionPtr {
        const TypeInfo& type = *types[i];
        const StateAction& a = *source[i];
        if (whole && type.copyAction) {
            ActionPtr made = type.copyAction(a, to.actionArena());
            // A whole copy still names the source's objects. The second visit that remaps them is
            // made only for positions whose fields can hold a reference at all, as
            // MachineDefinition::freeze recorded.
            if (remap && definition.carriesReferences(i)) {
                FieldCopier remapper(nullptr, map);
                made->describe(remapper);
            }
            return made;
        }
        ActionPtr made = registry.createActionIn(type.name, to.actionArena());
        copyActionFields(const_cast<StateAction&>(a), *made, map);  // describing only reads it
        return made;
    });
}

}  // namespace

void copyActionFields(StateAction& from, StateAction& to, const engine::CopyMap& map) {
    auto describe = [](StateAction& a) { return [&a](FieldVisitor& v) { a.describe(v); }; };
    copyDescribed(describe(from), describe(to), map);
    // Set apart from the described fields, which are all that copyDescribed carries over.
    to.enabled = from.enabled;
}

void copyComponentFields(const TypeInfo& type, engine::Component& from, engine::Component& to,
                         const engine::CopyMap& map) {
    // A type without a describer has no fields to copy, so the component stays as it was created.
    if (!type.describe) return;
    auto describe = [&type](engine::Component& c) { return [&type, &c](FieldVisitor& v) { type.describe(c, v); }; };
    copyDescribed(describe(from), describe(to), map);
}

// Expects a machine newly made for this purpose. The definition is shared if possible, then
// sub-machines are added by name and copied the same way, each with its own decision between
// sharing and rebuilding.
void copyMachine(const StateMachine& from, StateMachine& to, const TypeRegistry& registry, const engine::CopyMap& map) {
    to.keepDelayedEvents = from.keepDelayedEvents;
    std::shared_ptr<const MachineDefinition> definition = from.shareDefinition(registry);
    if (!definition->allTypesRegistered()) {
        rebuildMachine(from, to, registry, map);
    } else {
        // An instance of the same definition: only the values and the actions are the copy's own,
        // in one block of its arena (the actions' table, the values, the actions), as a loaded machine
        // has them.
        const std::size_t records =
            from.variables().all().empty() ? 0 : VariableSet::recordBytes(from.variables().all().size());
        // Room is reserved before useDefinition, copyVariables and placeActionsLike, which fill
        // it. With 3 actions and no variables, the second amount is three table entries plus the
        // definition's actionBytes, and no variable records.
        to.reserveArenaBytes(
            from.variables().valueBytes(),
            records + definition->actionCount() * StateMachine::kTableEntryBytes + definition->actionBytes());
        to.useDefinition(definition);
        copyVariables(from, to, map);
        placeActionsLike(from, to, *definition, registry, map);
    }
    for (const auto& sub : from.subMachines()) copyMachine(*sub, to.addSubMachine(sub->name()), registry, map);
}

// Moves a machine onto the definition of `from` while keeping its variables' values. If the
// running state can be kept, its actions carry on undisturbed; otherwise the state is exited, the
// machine rebuilt, and the state of the same name entered again, or the start state if that name
// is gone. Throws before changing the machine if an action type is not registered.
void replaceDefinition(StateMachine& machine, const StateMachine& from, const TypeRegistry& registry, bool keepActive) {
    std::shared_ptr<const MachineDefinition> next = from.shareDefinition(registry);
    if (!next->allTypesRegistered())
        throw std::logic_error("machine definition " + next->id() + " has an action of an unregistered type");
    StateMachine& m = machine;
    // Held by name, because the State itself belongs to the definition that is released further
    // down.
    const std::string was = m.activeStateName();
    const bool ran = m.started_;
    // The stay kept: the running state's actions, which take the new definition's places of that
    // state's actions, when the caller found them unchanged and their types agree place by place.
    const State* keptIn = ran && keepActive && m.active_ && !m.pendingTarget_ ? next->findState(was) : nullptr;
    std::span<StateAction* const> kept;
    if (keptIn) kept = m.actionsOf(*m.active_);
    if (keptIn && kept.size() != keptIn->actionCount()) keptIn = nullptr;
    const std::span<const TypeInfo* const> types = next->actionTypes();
    // Compares place by place, offset by where the state's actions begin. If the new state starts
    // at action 4 and has 3 actions, the running ones are checked against types 4, 5 and 6, and a
    // single difference gives up the stay.
    for (std::size_t i = 0; keptIn && i < kept.size(); ++i)
        if (kept[i]->typeName() != types[keptIn->firstAction() + i]->name) keptIn = nullptr;
    const bool keep = keptIn != nullptr;
    // The exit has to run now, while the old actions and the old definition still exist.
    if (ran && !keep) {
        ++m.hookDepth_;
        m.exitActive();
        --m.hookDepth_;
    }
    if (!keep) {
        m.active_ = nullptr;
        m.pendingTarget_ = nullptr;
        m.started_ = false;
        m.interrupted_ = true;
    }
    auto isKept = [&](const StateAction* a) { return std::find(kept.begin(), kept.end(), a) != kept.end(); };
    // Destroys every action except those of a kept stay. `kept` may be filled even when the stay
    // was given up, hence the test of `keep` first.
    for (std::uint32_t i = 0; i < m.tableSize_; ++i)
        if (!keep || !isKept(m.table_[i])) ActionDeleter()(m.table_[i]);
    // The pointers are copied out of the span before the table is let go.
    const std::vector<StateAction*> stays(kept.begin(), kept.end());
    m.tableSize_ = 0;
    m.table_ = nullptr;
    for (const Variable* v : from.variables().all()) {
        // Only variables that the machine lacks are added. If it has hp at 3 and `from` has hp at
        // 10 and mana at 5, hp stays 3 and mana arrives with 5.
        if (m.variables().find(v->name())) continue;
        Variable* added = m.variables().add(v->name(), v->kind());
        added->set(v->value());
        added->setEnumType(v->enumType());
        added->elementKind = v->elementKind;
        added->elements() = v->elements();
    }
    m.definition_.reset();
    m.useDefinition(next);
    // An empty map, so placeActionsLike skips its remapping pass over the whole copies.
    engine::CopyMap none;
    none.sort();
    placeActionsLike(from, m, *next, registry, none);
    if (keep) {
        // The copies made for the kept places give way to the running actions, whose progress stays.
        StateAction** places = m.table_ + keptIn->firstAction();
        for (std::size_t i = 0; i < stays.size(); ++i) {
            ActionDeleter()(places[i]);
            places[i] = stays[i];
        }
        // The active state must now be the new definition's, found under the same name; the old
        // pointer belonged to the definition just released.
        m.active_ = m.findState(was);
    }
    if (!m.initialized_) return;  // binds and initialises when its host wakes
    StatecraftFSM& host = *m.host_;
    // Both flags are cleared so that initialize runs again for the new actions and variables.
    m.initialized_ = false;
    m.prepared_ = false;
    m.initialize(host, host.gameObject());
    // A machine that had not started stays unstarted, and a kept stay is already in its state.
    if (!ran || keep) return;
    m.started_ = true;
    State* again = m.findState(was);
    if (State* first = again ? again : m.startState()) {
        ++m.hookDepth_;
        m.enterState(first);
        --m.hookDepth_;
        // Settles only after the depth is back down, once the state's entry is complete.
        m.settle();
    }
}

// Returns null for a component whose type is unregistered, is not a component type or has no way
// to be added. The new component has none of the source's field values yet; configure brings them.
engine::Component* RegistryCopier::create(const engine::Component& source, engine::SceneObject& target) {
    if (typeid(source) == typeid(StatecraftFSM))  // final: the type itself, without a cast's search
        return target.addComponent<StatecraftFSM>(world_, static_cast<const StatecraftFSM&>(source).machine().nameId());
    const TypeInfo* type = registry_.find(source.typeName());
    if (!type || type->kind != TypeKind::Component || !type->addTo) return nullptr;
    return type->addTo(target);
}

void RegistryCopier::configure(const engine::Component& source, engine::Component& copy, const engine::CopyMap& map) {
    auto& from = const_cast<engine::Component&>(source);  // describing only reads it
    if (typeid(from) == typeid(StatecraftFSM)) {
        copyMachine(static_cast<StatecraftFSM&>(from).machine(), static_cast<StatecraftFSM&>(copy).machine(), registry_,
                    map);
        return;
    }
    // A component of an unregistered type is left untouched.
    if (const TypeInfo* type = registry_.find(source.typeName())) copyComponentFields(*type, from, copy, map);
}

}  // namespace fsm
