/*
 * Connects the holders and event references in an action's fields to the machine's variables and
 * the world's events. Binder does it field by field: each visited field goes to the bindOne
 * overload for its type, and failures are collected as texts. The second way splits the work:
 * findHolderSlots visits an action once and notes where its holders lie, and bindThroughSlots then
 * binds an action of the same layout from those offsets, without visiting fields or producing
 * texts. Both ways must treat each field kind alike, or an action would bind differently depending
 * on the way taken.
 */
#include "Binder.h"

#include <cstddef>
#include <type_traits>

#include "fsm/Event.h"
#include "fsm/EventTarget.h"

namespace fsm {

// The text reads machine/state/action.field: reason. The field part comes from field_, so field()
// has to have run first.
void Binder::error(std::string_view what) {
    errors_.push_back(m_.name() + "/" + s_.name() + "/" + a_.typeName() + "." + std::string(field_) + ": " +
                      std::string(what));
}

template <class H>
void Binder::holder(H& h, const FieldMeta& meta) {
    // Comes before the test below because it can change what that test sees.
    if (meta.mustNameVariable) h.makeNoneIfUnset();
    if (!h.usesVariable() || h.isNone()) return;
    Variable* v = m_.variables().find(h.variableNameId());
    if (!v) {
        error("no variable named '" + h.variableName() + "'");
        return;
    }
    if (!h.bind(*v))
        error("variable '" + h.variableName() + "' is " + varKindName(v->kind()) + ", not the kind this field takes");
}

template <class T, VarKind K>
void Binder::bindOne(Var<T, K>* h, const FieldMeta& meta) {
    holder(*h, meta);
}
void Binder::bindOne(EnumVar* h, const FieldMeta& meta) { holder(*h, meta); }
void Binder::bindOne(ArrayVar* h, const FieldMeta& meta) { holder(*h, meta); }
// An AnyVar gets this whatever its meta says; SlotFinder matches it by passing true for mustName.
void Binder::bindOne(AnyVar* h, const FieldMeta& meta) {
    h->makeNoneIfUnset();
    holder(*h, meta);
}
// An event name is created on demand, so an unknown one is no error, unlike an unknown variable.
void Binder::bindOne(EventRef* e, const FieldMeta&) {
    if (!e->event() && !e->name().empty()) e->bind(events(m_.world()).getOrCreate(e->name()));
}
void Binder::bindOne(OwnerTarget* t, const FieldMeta&) { holder(t->gameObject, {}); }
void Binder::bindOne(EventTargetSpec* t, const FieldMeta&) {
    holder(t->excludeSelf, {});
    holder(t->gameObject.gameObject, {});
    holder(t->fsmName, {});
    holder(t->sendToChildren, {});
    holder(t->fsmComponent, {});
}
// Items share the list's field name, so an error names the list but not the item's index.
template <class T>
void Binder::bindOne(std::vector<T>* list, const FieldMeta& meta) {
    for (T& item : *list) bindOne(&item, meta);
}

void Binder::field(std::string_view name, FieldRef ref, const FieldMeta& meta) {
    field_ = name;
    std::visit([&](auto r) { bindOne(r, meta); }, ref);
}

namespace {

// The same as Binder::holder without the reporting: the variable at the slot's position when it
// has the holder's name, else the one of that name.
template <class H>
bool bindHolderAt(void* at, const HolderSlot& slot, StateMachine& m) {
    H& h = *static_cast<H*>(at);
    if (slot.mustNameVariable) h.makeNoneIfUnset();
    if (!h.usesVariable() || h.isNone()) return true;
    const VariableList& vars = m.variables().all();
    // The position is only a hint. With 3 variables, position 3 or kNoVariable gives null, and a
    // variable of another name is rejected by its id; both cases fall back to the lookup by name.
    Variable* v = slot.variable < vars.size() ? vars[slot.variable] : nullptr;
    if (!v || v->nameId() != h.variableNameId()) v = m.variables().find(h.variableNameId());
    return v && h.bind(*v);
}

bool bindEventAt(void* at, const HolderSlot&, StateMachine& m) {
    auto& e = *static_cast<EventRef*>(at);
    if (!e.event() && !e.empty()) e.bind(events(m.world()).getOrCreate(e.name()));  // a name, not yet bound
    return true;
}

// One overload per field kind, as Binder's, so that a kind added to FieldRef does not compile
// until it is placed here too.
class SlotFinder : public FieldVisitor {
public:
    // The dynamic_cast yields the start of the complete object, which can differ from the address
    // of its StateAction part. If that part began 16 bytes in, a holder at byte 24 would be
    // range-checked as 24 but stored as offset 8.
    SlotFinder(StateAction& a, std::size_t bytes, const VariableSet& vars, std::vector<HolderSlot>& slots)
        : start_(static_cast<const std::byte*>(dynamic_cast<const void*>(&a))),
          base_(reinterpret_cast<const std::byte*>(&a)),
          bytes_(bytes),
          vars_(vars),
          slots_(slots) {}

    void field(std::string_view, FieldRef ref, const FieldMeta& meta) override {
        std::visit([&](auto r) { slot(r, meta); }, ref);
    }
    bool bindable = true;

private:
    template <class H>
    void add(H* h, bool mustName, HolderSlot::Bind bind = &bindHolderAt<H>) {
        const auto* at = reinterpret_cast<const std::byte*>(h);
        // An offset can only stand for memory inside the action itself. In a 64-byte action a
        // 16-byte holder at byte 48 just fits; at 56 it makes the whole action unbindable by
        // slots.
        if (at < start_ || at + sizeof(H) > start_ + bytes_) {
            bindable = false;
            return;
        }
        HolderSlot s;
        s.bind = bind;
        s.offset = static_cast<std::uint32_t>(at - base_);
        s.mustNameVariable = mustName;
        if constexpr (std::is_base_of_v<HolderBase, H>) s.variable = positionOf(h->variableNameId());
        slots_.push_back(s);
    }
    // Counts in the order of adding, the same order bindHolderAt indexes by.
    std::uint32_t positionOf(NameId name) const {
        std::uint32_t i = 0;
        for (const Variable* v : vars_.all()) {
            if (v->nameId() == name) return i;
            ++i;
        }
        return HolderSlot::kNoVariable;
    }

    // Plain values name no variable or event, so they need no slot and leave bindable as it is.
    void slot(bool*, const FieldMeta&) {}
    void slot(std::int32_t*, const FieldMeta&) {}
    void slot(float*, const FieldMeta&) {}
    void slot(std::string*, const FieldMeta&) {}
    void slot(EnumField, const FieldMeta&) {}
    void slot(engine::Vec2*, const FieldMeta&) {}
    void slot(engine::Vec3*, const FieldMeta&) {}
    void slot(engine::Color*, const FieldMeta&) {}
    void slot(engine::Ref<engine::SceneObject>*, const FieldMeta&) {}
    void slot(ObjectRefField, const FieldMeta&) {}
    template <class T, VarKind K>
    void slot(Var<T, K>* h, const FieldMeta& meta) {
        add(h, meta.mustNameVariable);
    }
    void slot(EnumVar* h, const FieldMeta& meta) { add(h, meta.mustNameVariable); }
    void slot(ArrayVar* h, const FieldMeta& meta) { add(h, meta.mustNameVariable); }
    void slot(AnyVar* h, const FieldMeta&) { add(h, true); }
    void slot(EventRef* e, const FieldMeta&) { add(e, false, &bindEventAt); }
    void slot(OwnerTarget* t, const FieldMeta&) { add(&t->gameObject, false); }
    void slot(EventTargetSpec* t, const FieldMeta&) {
        add(&t->excludeSelf, false);
        add(&t->gameObject.gameObject, false);
        add(&t->fsmName, false);
        add(&t->sendToChildren, false);
        add(&t->fsmComponent, false);
    }
    // A list's holders are not in the action: it is bound field by field.
    template <class T>
    void slot(std::vector<T>*, const FieldMeta&) {
        bindable = false;
    }

    const std::byte* start_;  // the whole action
    const std::byte* base_;   // its StateAction, which slots count from
    std::size_t bytes_;
    const VariableSet& vars_;
    std::vector<HolderSlot>& slots_;
};

}  // namespace

// On false the list is emptied, so no partial set of slots remains. True with no slots added means
// the action has nothing to bind.
bool findHolderSlots(StateAction& a, std::size_t actionBytes, const VariableSet& variables,
                     std::vector<HolderSlot>& slots) {
    SlotFinder finder(a, actionBytes, variables, slots);
    a.describe(finder);
    if (!finder.bindable) slots.clear();
    return finder.bindable;
}

// The action must have the concrete type the slots were found on, since each offset is cast back
// to its holder type unchecked. It stops at the first failure, and holders bound before that stay
// bound.
bool bindThroughSlots(StateAction& a, const std::vector<HolderSlot>& slots, StateMachine& m) {
    auto* base = reinterpret_cast<std::byte*>(&a);
    for (const HolderSlot& s : slots)
        if (!s.bind(base + s.offset, s, m)) return false;
    return true;
}

}  // namespace fsm
