#pragma once
// The base of every action a state runs, and the operations actions call on the runtime.
#include <concepts>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "engine/World.h"
#include "fsm/Event.h"
#include "fsm/Fields.h"
#include "fsm/Holders.h"

namespace fsm {

class State;
class StateMachine;
class FsmComponent;

// Declares the registered type name of an action or component class.
#define FSM_TYPE(Name)                              \
    static constexpr const char* kTypeName = #Name; \
    const char* typeName() const override { return kTypeName; }

// The hooks a type of action overrides (a bit each): the runtime calls no hook that is still the
// base's empty one. An action made where its type is known (placeAction, placeCopy, the registry)
// records them; one handed over from elsewhere is taken to override every hook.
enum ActionHook : std::uint8_t {
    kHookEnter = 1,
    kHookExit = 2,
    kHookUpdate = 4,
    kHookLateUpdate = 8,
    kHookFixedUpdate = 16,
    kEveryHook = 31,
};

class StateAction {
public:
    virtual ~StateAction() = default;
    virtual const char* typeName() const = 0;

    // Public configuration fields in declaration order (a derived class describes its base first).
    virtual void describe(FieldVisitor& /*v*/) {}

    // Hooks; the runtime calls them, the defaults do nothing.
    virtual void reset() {}
    virtual void preprocess() {}
    virtual void init() {}
    virtual void enter() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void exit() {}
    virtual std::string errorCheck() { return {}; }
    virtual void drawDebug() {}

    bool finished() const { return finished_; }
    // The hooks its type overrides (ActionHook bits; every one when its type was not known).
    std::uint8_t hooks() const { return hooks_; }

    engine::SceneObject* owner() const { return owner_; }
    StateMachine* machine() const { return machine_; }
    // The state whose list holds this action (looked up: the frame never needs it).
    State* state() const;
    engine::World& world() const;

protected:
    // ---- operations on the runtime ----
    void finish();
    void sendEvent(const EventRef& e);
    DelayedEvent sendDelayedEvent(const EventRef& e, float delay);
    bool wasSent(const DelayedEvent* handle) const;
    void broadcastEvent(const EventRef& e, bool excludeSelf);
    void sendEventToObject(engine::SceneObject* target, std::string_view eventName, bool sendToChildren,
                           bool excludeSelf);
    FsmEvent* eventByName(std::string_view name);
    StateMachine* findSubMachine(std::string_view name) const;
    StateMachine* machineOnObject(engine::SceneObject* object, std::string_view machineName);
    engine::RoutineId startRoutine(engine::Routine routine);
    void stopRoutine(engine::RoutineId id);
    void logWarning(std::string_view text);
    void logError(std::string_view text);
    engine::SceneObject* resolveOwnerTarget(const OwnerTarget* target) const;
    engine::SceneObject* resolveOwnerTarget(const OwnerTarget& target) const { return resolveOwnerTarget(&target); }
    void requestLateUpdate();
    void requestFixedUpdate();
    int randomWeightedIndex(std::span<const FloatVar> weights);
    float realTime() const;
    bool isVisible(engine::SceneObject* object) const;

    // ---- event fan-out between machines (bodies in EventTargets.cpp) ----
    // The machine that runs the own machine as a sub-machine, or nothing.
    StateMachine* hostMachine() const;
    // Whether the event is marked global (may be sent between machines).
    bool isGlobal(const EventRef& e) const;
    const std::string& eventName(const EventRef& e) const;
    // Send event and send delayed event on another machine.
    void sendEventTo(StateMachine& target, const EventRef& e);
    DelayedEvent sendDelayedEventTo(StateMachine& target, const EventRef& e, float delay);
    // Send event to object with an event already looked up (no name lookup per call).
    void sendEventToObject(engine::SceneObject* target, FsmEvent* event, bool sendToChildren, bool excludeSelf);
    // Resolves a destination record and delivers at once; an empty name delivers nothing.
    void sendEventToDestination(const EventTargetSpec& target, std::string_view eventName);
    void sendEventToDestination(const EventTargetSpec& target, FsmEvent* event);
    // Resolves the record when the delay has passed; the pending event belongs to the own machine.
    DelayedEvent sendDelayedEventToDestination(const EventTargetSpec& target, const EventRef& e, float delay);

private:
    friend class State;
    friend class StateMachine;
    friend struct ActionDeleter;
    template <class A>
    friend std::unique_ptr<StateAction, struct ActionDeleter> placeAction(std::pmr::memory_resource& arena);
    template <class A>
    friend std::unique_ptr<StateAction, struct ActionDeleter> placeCopy(const StateAction& from,
                                                                        std::pmr::memory_resource& arena);
    engine::SceneObject* owner_ = nullptr;
    StateMachine* machine_ = nullptr;
    bool finished_ = false;
    bool entered_ = false;  // got enter in its state's current stay
    bool inArena_ = false;  // placed in its machine's action arena, which frees the memory

public:
    // Designer switch: a disabled action gets no enter and no per-frame hooks. (Declared here, so
    // that it shares a word with the flags above.)
    bool enabled = true;

private:
    template <class A>
    friend void recordHooks(StateAction& a);
    std::uint8_t hooks_ = kEveryHook;  // ActionHook bits of the hooks its type overrides
};

// The ActionHook bits of the hooks A overrides. A hook A does not name as its own (or that it
// hides from view) counts as overridden.
template <class A>
constexpr std::uint8_t overriddenHooks() {
    using Hook = void (StateAction::*)();
    std::uint8_t h = 0;
    if constexpr (!requires {
                      { &A::enter } -> std::same_as<Hook>;
                  })
        h |= kHookEnter;
    if constexpr (!requires {
                      { &A::exit } -> std::same_as<Hook>;
                  })
        h |= kHookExit;
    if constexpr (!requires {
                      { &A::update } -> std::same_as<Hook>;
                  })
        h |= kHookUpdate;
    if constexpr (!requires {
                      { &A::lateUpdate } -> std::same_as<Hook>;
                  })
        h |= kHookLateUpdate;
    if constexpr (!requires {
                      { &A::fixedUpdate } -> std::same_as<Hook>;
                  })
        h |= kHookFixedUpdate;
    return h;
}

// Records on `a`, an A made as an A, which hooks its type overrides.
template <class A>
void recordHooks(StateAction& a) {
    a.hooks_ = overriddenHooks<A>();
}

// Deletes an action made on the heap; one placed in a machine's arena is only destroyed (the arena
// goes with the machine). Converts from the default deleter, so actions made with make_unique fit.
struct ActionDeleter {
    ActionDeleter() = default;
    template <class U>
    ActionDeleter(const std::default_delete<U>&) {}  // NOLINT: implicit on purpose
    void operator()(StateAction* a) const {
        if (a->inArena_) a->~StateAction();
        else delete a;
    }
};
using ActionPtr = std::unique_ptr<StateAction, ActionDeleter>;

// Makes an A in `arena`: a machine's actions placed one after the other, in load order, are walked
// by the frame in that order.
template <class A>
ActionPtr placeAction(std::pmr::memory_resource& arena) {
    void* at = arena.allocate(sizeof(A), alignof(A));
    A* a = new (at) A();
    static_cast<StateAction*>(a)->inArena_ = true;
    recordHooks<A>(*a);
    return ActionPtr(a);
}

// Copies `from`, an A that has not run (its machine never initialised), into `arena`: the copy has
// its configuration, and no owner, machine or stay of its own yet.
template <class A>
ActionPtr placeCopy(const StateAction& from, std::pmr::memory_resource& arena) {
    void* at = arena.allocate(sizeof(A), alignof(A));
    A* a = new (at) A(static_cast<const A&>(from));
    StateAction& base = *a;
    base.inArena_ = true;
    base.owner_ = nullptr;
    base.machine_ = nullptr;
    base.finished_ = false;
    base.entered_ = false;
    recordHooks<A>(base);
    return ActionPtr(a);
}

// The runtime's warning when update cache finds nothing on a target.
std::string missingComponentText(const char* kind, const engine::SceneObject* target);

// Base of actions that work on one component kind of a target object; keeps the last target and
// what was found on it.
template <class C>
class ComponentCacheAction : public StateAction {
protected:
    // True when the target carries the component; afterwards `cachedComponent()` is it.
    bool updateCache(engine::SceneObject* target) {
        if (!target || !engine::Ref<engine::SceneObject>(target)) return false;
        if (!cachedComponent_ || cachedObject_.get() != target) {
            cachedObject_ = target;
            C* found = target->getComponent<C>();
            cachedComponent_ = found;
            if (!found) logComponentMissing(C::kTypeName, target);
        }
        return static_cast<bool>(cachedComponent_);
    }
    C* cachedComponent() const { return cachedComponent_.get(); }

private:
    void logComponentMissing(const char* kind, engine::SceneObject* target) {
        this->logWarning(missingComponentText(kind, target));
    }
    engine::Ref<engine::SceneObject> cachedObject_;
    engine::Ref<C> cachedComponent_;
};

}  // namespace fsm
