#pragma once
// The type registry: every action and component type by its class name, with its editor category,
// its field description and, for components, its public operations callable by name.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/DateTime.h"
#include "engine/SceneObject.h"
#include "fsm/Fields.h"
#include "fsm/StateAction.h"
#include "fsm/Value.h"

namespace fsm {

// A public operation of a component, callable by name from machines, scripts and scenes.
struct Operation {
    std::string name;
    std::vector<VarKind> params;
    bool isRoutine = false;  // starts a routine on the component
    std::function<void(engine::Component&, std::span<const Value>)> invoke;
    // Operations that return a value: its kind, and the call that gives it (a date-time comes as
    // its text, "2024-02-29 23:59:58.1230000").
    std::optional<VarKind> result;
    std::function<Value(engine::Component&, std::span<const Value>)> call;
    // Routines only: starts the routine on the component and returns its id (none if it ended at once).
    std::function<engine::RoutineId(engine::Component&, std::span<const Value>)> start;
};

namespace detail {
template <class T>
struct ParamKind {
    using D = std::remove_cvref_t<T>;
    static constexpr VarKind kind = HolderKind<D>::kind;
};
template <class R>
constexpr VarKind resultKind() {
    if constexpr (std::is_same_v<R, engine::DateTime>) return VarKind::String;
    else return HolderKind<R>::kind;
}
template <class R>
Value toValue(R r) {
    if constexpr (std::is_same_v<R, engine::DateTime>) return r.toString();
    else return Value(std::move(r));
}
template <class T>
std::remove_cvref_t<T> fromValue(const Value& v) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, float>) {
        if (auto n = numberFromValue(v)) return *n;
        return 0.0f;
    } else if constexpr (std::is_same_v<D, std::int32_t>) {
        if (auto n = numberFromValue(v)) return static_cast<std::int32_t>(*n);
        return 0;
    } else {
        if (auto p = std::get_if<D>(&v)) return *p;
        return D{};
    }
}
}  // namespace detail

template <class C>
class Operations {
public:
    explicit Operations(std::vector<Operation>& out) : out_(out) {}

    // A method taking values of holder kinds (float, int, bool, string, vectors, object refs...).
    // A method that returns a Routine is started as a routine of the component.
    template <class R, class... Args>
    Operations& add(const char* name, R (C::*method)(Args...)) {
        Operation op;
        op.name = name;
        op.params = {detail::ParamKind<Args>::kind...};
        op.isRoutine = std::is_same_v<R, engine::Routine>;
        op.invoke = [method](engine::Component& c, std::span<const Value> args) {
            call(static_cast<C&>(c), method, args, std::index_sequence_for<Args...>{});
        };
        if constexpr (!std::is_void_v<R> && !std::is_same_v<R, engine::Routine>) {
            op.result = detail::resultKind<R>();
            op.call = [method](engine::Component& c, std::span<const Value> args) {
                return callForValue(static_cast<C&>(c), method, args, std::index_sequence_for<Args...>{});
            };
        }
        if constexpr (std::is_same_v<R, engine::Routine>) {
            op.start = [method](engine::Component& c, std::span<const Value> args) {
                return startOne(static_cast<C&>(c), method, args, std::index_sequence_for<Args...>{});
            };
        }
        out_.push_back(std::move(op));
        return *this;
    }

private:
    template <class R, class... Args, std::size_t... I>
    static void call(C& c, R (C::*method)(Args...), std::span<const Value> args, std::index_sequence<I...>) {
        if constexpr (std::is_same_v<R, engine::Routine>) {
            c.startRoutine((c.*method)(detail::fromValue<Args>(I < args.size() ? args[I] : Value{})...));
        } else {
            (c.*method)(detail::fromValue<Args>(I < args.size() ? args[I] : Value{})...);
        }
    }
    template <class R, class... Args, std::size_t... I>
    static Value callForValue(C& c, R (C::*method)(Args...), std::span<const Value> args, std::index_sequence<I...>) {
        return detail::toValue<R>((c.*method)(detail::fromValue<Args>(I < args.size() ? args[I] : Value{})...));
    }
    template <class... Args, std::size_t... I>
    static engine::RoutineId startOne(C& c, engine::Routine (C::*method)(Args...), std::span<const Value> args,
                                      std::index_sequence<I...>) {
        return c.startRoutine((c.*method)(detail::fromValue<Args>(I < args.size() ? args[I] : Value{})...));
    }
    std::vector<Operation>& out_;
};

enum class TypeKind { Action, Component };

// A value of a component fixed when the game is built (a CMake cache variable), not by scenes.
struct BuildSetting {
    std::string field;          // the field it fills
    std::string cacheVariable;  // the CMake cache variable that sets it
    std::string value;          // as built
};

struct TypeInfo {
    std::string name;
    std::string category;  // actions: the editor category; components: empty
    TypeKind kind = TypeKind::Action;
    std::function<std::unique_ptr<StateAction>()> createAction;      // actions
    ActionPtr (*placeAction)(std::pmr::memory_resource&) = nullptr;  // actions, into an arena
    std::size_t actionBytes = 0;                                     // actions: what one takes there
    std::uint8_t hooks = kEveryHook;                                 // actions: the hooks it overrides
    // Actions: a copy of one that has not run, into an arena (null when the type cannot be copied
    // as a whole; fsm::copyMachine then copies it field by field).
    ActionPtr (*copyAction)(const StateAction&, std::pmr::memory_resource&) = nullptr;
    std::function<engine::Component*(engine::SceneObject&)> addTo;    // components
    std::function<void(engine::Component&, FieldVisitor&)> describe;  // components
    std::vector<Operation> operations;                                // components
    std::vector<BuildSetting> buildSettings;                          // components

    const Operation* operation(std::string_view opName) const;
};

class TypeRegistry {
public:
    // An action type: default-constructible, with FSM_TYPE and describe().
    template <class A>
    void action(const char* category) {
        TypeInfo t;
        t.name = A::kTypeName;
        t.category = category;
        t.kind = TypeKind::Action;
        t.createAction = [] {
            auto a = std::make_unique<A>();
            recordHooks<A>(*a);
            return std::unique_ptr<StateAction>(std::move(a));
        };
        t.placeAction = &fsm::placeAction<A>;
        t.hooks = overriddenHooks<A>();
        t.actionBytes = sizeof(A);  // a multiple of its alignment: actions placed in a row need no padding
        if constexpr (std::is_copy_constructible_v<A>) t.copyAction = &fsm::placeCopy<A>;
        add(std::move(t));
    }

    // A component type: default-constructible. Its fields come from `describe` (or its own
    // describe(FieldVisitor&) member), its operations from a static operations(Operations<C>&).
    template <class C>
    void component(std::function<void(C&, FieldVisitor&)> describe = nullptr) {
        TypeInfo t;
        t.name = C::kTypeName;
        t.kind = TypeKind::Component;
        t.addTo = [](engine::SceneObject& o) -> engine::Component* { return o.addComponent<C>(); };
        if (describe) {
            t.describe = [describe](engine::Component& c, FieldVisitor& v) { describe(static_cast<C&>(c), v); };
        } else if constexpr (requires(C & c, FieldVisitor & v) { c.describe(v); }) {
            t.describe = [](engine::Component& c, FieldVisitor& v) { static_cast<C&>(c).describe(v); };
        } else {
            t.describe = [](engine::Component&, FieldVisitor&) {};
        }
        if constexpr (requires(Operations<C> & ops) { C::operations(ops); }) {
            Operations<C> ops(t.operations);
            C::operations(ops);
        }
        if constexpr (requires { C::buildSettings(); }) t.buildSettings = C::buildSettings();
        add(std::move(t));
    }

    const TypeInfo* find(std::string_view name) const;
    // In registration order.
    const std::vector<TypeInfo>& types() const { return types_; }
    // A new action of that type with its reset applied, or nullptr.
    std::unique_ptr<StateAction> createAction(std::string_view name) const;
    // The same, placed in a machine's action arena (StateMachine::actionArena).
    ActionPtr createActionIn(std::string_view name, std::pmr::memory_resource& arena) const;
    // The bytes an action of that type takes in an arena (0: not a registered action).
    std::size_t actionBytes(std::string_view name) const;
    // The registered type closest in spelling to `name`, for "did you mean" hints (empty if none).
    std::string nearest(std::string_view name, TypeKind kind) const;

    // Events that code sends by name (a service, the runtime itself), so that a scene handling
    // them is not told that nothing sends them.
    void eventSentByCode(std::string name);
    bool sentByCode(std::string_view name) const;

private:
    void add(TypeInfo t);
    std::vector<TypeInfo> types_;
    std::vector<std::string> sentByCode_;
};

class StateMachine;
// Reserves the one block of `machine`'s arena that its variables of `kinds` and its actions of
// `actionTypes` take (unregistered types take nothing). Loading and copying a machine both size
// it here, before they make anything.
void reserveMachineArena(const TypeRegistry& registry, StateMachine& machine, std::span<const VarKind> kinds,
                         std::span<const std::string_view> actionTypes);

// Edit distance, for suggestions.
std::size_t editDistance(std::string_view a, std::string_view b);
// The candidate closest to `name` within a distance that makes it a plausible typo, or empty.
std::string nearestName(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace fsm
