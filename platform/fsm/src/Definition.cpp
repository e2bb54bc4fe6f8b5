/*
 * Answers questions about a machine's states, events and actions, and closes the definition so
 * that several machines can share it. While it is being built, checkEditable lets additions
 * through. Freezing then walks the builder's actions once and records for each position its
 * registered type, whether it can carry references and how its holders can be bound. Copying and
 * binding rely on these records, which are indexed by an action's position in the machine and not
 * in its state.
 */
#include "fsm/Definition.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "Binder.h"
#include "fsm/EventTarget.h"
#include "fsm/Registry.h"

namespace fsm {

namespace {
// Whether any field of an action is of a kind that can name an object or an asset.
class ReferenceFinder : public FieldVisitor {
public:
    void field(std::string_view, FieldRef ref, const FieldMeta&) override {
        // Accumulates over the action's fields, so a single reference field is enough.
        found |= std::visit([](auto p) { return refers(p); }, ref);
    }
    bool found = false;

private:
    template <class T>
    static constexpr bool refers(T) {
        // A field kind missing from this list counts as carrying no reference, and
        // placeActionsLike then leaves it out of the remapping of whole copies. A new kind that
        // can name an object or asset has to be added here.
        return std::is_same_v<T, ObjectVar*> || std::is_same_v<T, AssetVar*> || std::is_same_v<T, ArrayVar*> ||
               std::is_same_v<T, AnyVar*> || std::is_same_v<T, OwnerTarget*> || std::is_same_v<T, EventTargetSpec*> ||
               std::is_same_v<T, std::vector<ObjectVar>*> || std::is_same_v<T, std::vector<AssetVar>*> ||
               std::is_same_v<T, engine::Ref<engine::SceneObject>*> || std::is_same_v<T, ObjectRefField>;
    }
};
}  // namespace

// An explicit id wins. Otherwise a sub-machine's is its host's id and its own name: "lock" inside
// "door" gives "door/lock", and deeper nesting adds a part per level.
std::string MachineDefinition::id() const {
    if (id_) return internedName(id_);
    if (host_) return host_->id() + "/" + internedName(name_);
    return internedName(name_);
}

State* MachineDefinition::findState(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// Gives the number of states when `s` is not one of them.
std::size_t MachineDefinition::indexOf(const State* s) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].get() == s) return i;
    return states_.size();
}

// Uses the hashed index when there is one, else searches the list; both must hold the same events
// for the answers to agree.
bool MachineDefinition::declares(const FsmEvent* e) const {
    if (declaredIndex_) return declaredIndex_->count(e) > 0;
    return std::find(declaredEvents_.begin(), declaredEvents_.end(), e) != declaredEvents_.end();
}

std::size_t MachineDefinition::longestState() const {
    std::size_t longest = 0;
    for (const auto& s : states_) longest = std::max<std::size_t>(longest, s->actionCount());
    return longest;
}

std::size_t MachineDefinition::heapBytes() const {
    // Four of the lists hold pointers (or a unique_ptr, a pointer's size).
    constexpr std::size_t kPointer = sizeof(void*);
    std::size_t n =
        sizeof(*this) +
        (states_.capacity() + declaredEvents_.capacity() + types_.capacity() + builderActions_.capacity()) * kPointer +
        globalTransitions_.capacity() * sizeof(Transition) + references_.capacity();
    if (slots_) {
        n += sizeof(HolderSlots) + slots_->byPosition.capacity() * sizeof(std::vector<HolderSlot>) +
             slots_->types.capacity() * kPointer;
        for (const auto& slots : slots_->byPosition) n += slots.capacity() * sizeof(HolderSlot);
    }
    for (const auto& s : states_) n += sizeof(State) + s->transitions_.capacity() * sizeof(Transition);
    // Estimates a pointer per bucket and two per entry: with 8-byte pointers, 8 buckets and 5
    // entries count as 64 + 80 = 144 bytes.
    if (declaredIndex_)
        n += declaredIndex_->bucket_count() * sizeof(void*) + declaredIndex_->size() * 2 * sizeof(void*);
    return n;
}

void MachineDefinition::checkEditable(std::string_view what) const {
    if (frozen_)
        throw std::logic_error("machine definition " + id() + " is shared by its copies: adding " + std::string(what) +
                               " is not possible");
}

// To be called once per definition, as it appends to the per-position lists and adds to
// actionBytes_ without clearing them. `actions` must be in table order, since their index becomes
// the position.
void MachineDefinition::freeze(const TypeRegistry& registry, std::span<StateAction* const> actions,
                               const VariableSet& variables) {
    frozen_ = true;
    for (const auto& s : states_) s->builder_ = nullptr;
    types_.reserve(actions.size());
    slots_ = std::make_unique<HolderSlots>();
    slots_->byPosition.resize(actions.size());
    slots_->types.reserve(actions.size());
    allRegistered_ = true;
    for (const StateAction* a : actions) {
        const TypeInfo* t = registry.find(a->typeName());
        // A name registered for something other than an action counts as unregistered.
        if (t && t->kind != TypeKind::Action) t = nullptr;
        types_.push_back(t);
        allRegistered_ = allRegistered_ && t;
        actionBytes_ += t ? t->actionBytes : 0;
        ReferenceFinder finder;
        const_cast<StateAction*>(a)->describe(finder);  // describing only reads it
        references_.push_back(finder.found ? 1 : 0);
        auto* action = const_cast<StateAction*>(a);
        // The type was pushed just above, so the last index is this action's position.
        std::vector<HolderSlot>& slots = slots_->byPosition[types_.size() - 1];
        const bool bindable = t && findHolderSlots(*action, t->actionBytes, variables, slots);
        slots.shrink_to_fit();
        // Null marks a position that has to be bound by a Binder instead of through slots.
        slots_->types.push_back(bindable ? &typeid(*a) : nullptr);
    }
    // An instance's action at a position is of its registered type (or, in the machine that built
    // the definition, the action added there, whose hooks the state already has).
    for (const auto& s : states_)
        for (std::size_t p = s->first_; p < s->first_ + s->count_; ++p)
            s->hooks_ |= p < types_.size() && types_[p] ? types_[p]->hooks : std::uint8_t{kEveryHook};
}

}  // namespace fsm
