#pragma once
// Binds every holder field of an action to its machine's variables and events, when the machine
// initialises. Each field kind has its own bindOne, so that a kind added to FieldRef without a
// binding does not compile.
#include <string>
#include <string_view>
#include <vector>

#include "fsm/Fields.h"
#include "fsm/StateMachine.h"

namespace fsm {

class Binder : public FieldVisitor {
public:
    // What cannot be bound goes to `errors`, one text per field naming machine, state, action and field.
    Binder(StateMachine& m, const State& s, const StateAction& a, std::vector<std::string>& errors)
        : m_(m), s_(s), a_(a), errors_(errors) {}

    void field(std::string_view name, FieldRef ref, const FieldMeta& meta) override;

private:
    void error(std::string_view what);
    template <class H>
    void holder(H& h, const FieldMeta& meta);

    // Plain values and component fields have nothing to bind.
    void bindOne(bool*, const FieldMeta&) {}
    void bindOne(std::int32_t*, const FieldMeta&) {}
    void bindOne(float*, const FieldMeta&) {}
    void bindOne(std::string*, const FieldMeta&) {}
    void bindOne(EnumField, const FieldMeta&) {}
    void bindOne(engine::Vec2*, const FieldMeta&) {}
    void bindOne(engine::Vec3*, const FieldMeta&) {}
    void bindOne(engine::Color*, const FieldMeta&) {}
    void bindOne(engine::Ref<engine::SceneObject>*, const FieldMeta&) {}
    void bindOne(ObjectRefField, const FieldMeta&) {}
    template <class T, VarKind K>
    void bindOne(Var<T, K>* h, const FieldMeta& meta);
    void bindOne(EnumVar* h, const FieldMeta& meta);
    void bindOne(ArrayVar* h, const FieldMeta& meta);
    void bindOne(AnyVar* h, const FieldMeta& meta);
    void bindOne(EventRef* e, const FieldMeta&);
    void bindOne(OwnerTarget* t, const FieldMeta&);
    void bindOne(EventTargetSpec* t, const FieldMeta&);
    template <class T>
    void bindOne(std::vector<T>* list, const FieldMeta& meta);

    StateMachine& m_;
    const State& s_;
    const StateAction& a_;
    std::vector<std::string>& errors_;
    std::string_view field_;
};

// Finds the holder slots (fsm/Definition.h) of an action of `actionBytes`, naming variables of
// `variables`; false when a field cannot be bound through slots (a list of holders, or a holder
// outside the action).
bool findHolderSlots(StateAction& a, std::size_t actionBytes, const VariableSet& variables,
                     std::vector<HolderSlot>& slots);
// Binds `a`'s holders through `slots`, as Binder does; false when one cannot be bound that way
// (the caller then binds the action with a Binder, which reports what is wrong).
bool bindThroughSlots(StateAction& a, const std::vector<HolderSlot>& slots, StateMachine& m);

}  // namespace fsm
