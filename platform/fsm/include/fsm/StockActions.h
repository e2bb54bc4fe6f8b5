#pragma once
// The runtime's stock actions: call a component's operation by name, send a message to every
// component of an object that has an operation of that name, start a routine by name, and wait.
//
// Operations are found through the world's type registry (see useRegistry): components declare
// them next to their field descriptions. The lookups happen in enter; per frame only the prepared
// operation is invoked.
//
// Arguments. An operation's parameters have holder kinds; the action carries one list of holders per
// kind (floatArgs, intArgs, ...), and the operation's parameters take the next element of the list
// of their kind, in parameter order. So `Launch(float speed, SceneObject target)` is called with
// floatArgs [speed] and objectArgs [target]. Enum parameters take intArgs, vector2 parameters the
// x and y of vector3Args; colour, rect and quaternion parameters cannot be given (they get zero).
#include <vector>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "fsm/StateAction.h"

namespace fsm {

// The registry whose operations the stock actions call in this world, and through which
// World::instantiate copies components and machines. The player and the tests set it; with none
// set, the actions log an error and do nothing, and copies carry no components.
void useRegistry(engine::World& world, const TypeRegistry* registry);
const TypeRegistry* registryOf(engine::World& world);

// Holder lists that feed an operation's parameters.
struct OperationArgs {
    std::vector<FloatVar> floatArgs;
    std::vector<IntVar> intArgs;
    std::vector<BoolVar> boolArgs;
    std::vector<StringVar> stringArgs;
    std::vector<Vector3Var> vector3Args;
    std::vector<ObjectVar> objectArgs;
    std::vector<AssetVar> assetArgs;

    void describe(FieldVisitor& v);
    void clear();
    // Values for `params`, taken in order from the lists. `problem` gets a text when the counts do
    // not match the parameters (the call still happens, with zero for what is missing).
    void prepare(const std::vector<VarKind>& params, std::vector<Value>& out, std::string& problem) const;
    // Refreshes prepared values from the holders (their variables may have changed).
    void refresh(const std::vector<VarKind>& params, std::vector<Value>& out) const;
};

// The component of that registered type on the object, or nullptr.
engine::Component* componentByType(const engine::SceneObject& object, std::string_view typeName);

// The stock actions that reach one component of a registered type on their target object.
class NamedComponentAction : public StateAction {
protected:
    struct Found {
        engine::Component* component = nullptr;
        const TypeInfo* type = nullptr;
    };
    // The first component of type `typeName` on the target object, with its registered type.
    // Nothing found is logged under the action's name: no registry in the world as an error, an
    // object without such a component as a warning (a missing object logs nothing).
    Found findNamedComponent(const OwnerTarget& target, const std::string& typeName);
};

// Calls an operation of one component on the target object. An operation that returns a value
// stores it in `storeResult` when that names a variable of the value's kind.
class CallMethod : public NamedComponentAction {
public:
    FSM_TYPE(CallMethod)

    OwnerTarget gameObject;
    StringVar component;   // registered component type, e.g. "Projectile"
    StringVar methodName;  // operation name, e.g. "Launch"
    OperationArgs args;
    bool everyFrame = false;
    AnyVar storeResult;

    void reset() override;
    void describe(FieldVisitor& v) override;
    void enter() override;
    void update() override;
    std::string errorCheck() override;

private:
    void invoke();
    engine::Ref<engine::Component> target_;
    const Operation* op_ = nullptr;
    std::vector<Value> values_;
};

// Calls the operation of that name on every component of the object (and, when asked, of its
// descendants) that has one.
class SendMessage : public StateAction {
public:
    FSM_TYPE(SendMessage)

    OwnerTarget gameObject;
    StringVar methodName;
    BoolVar sendToChildren;
    OperationArgs args;

    void reset() override;
    void describe(FieldVisitor& v) override;
    void enter() override;
};

// Starts a routine operation of one component by name. With waitForEnd the action finishes when
// the routine ends; with stopOnExit leaving the state stops it.
class StartRoutine : public NamedComponentAction {
public:
    FSM_TYPE(StartRoutine)

    OwnerTarget gameObject;
    StringVar component;
    StringVar routineName;
    OperationArgs args;
    bool waitForEnd = false;
    bool stopOnExit = false;

    void reset() override;
    void describe(FieldVisitor& v) override;
    void enter() override;
    void update() override;
    void exit() override;

private:
    engine::Ref<engine::Component> target_;
    engine::RoutineId routine_;
};

// Sets a plain field (bool, int, float or string) of one component on the target object, found by
// the names its type describes; the value comes from the holder of the field's kind. The field is
// looked up in enter; with everyFrame the value is written again every frame through what was
// found.
class SetProperty : public NamedComponentAction {
public:
    FSM_TYPE(SetProperty)

    OwnerTarget gameObject;
    StringVar component;  // registered component type, e.g. "HealthBar"
    StringVar property;   // field name, e.g. "CurrentHealth"
    FloatVar floatValue;
    IntVar intValue;
    BoolVar boolValue;
    StringVar stringValue;
    bool everyFrame = false;

    void reset() override;
    void describe(FieldVisitor& v) override;
    void enter() override;
    void update() override;
    std::string errorCheck() override;

private:
    void write();
    engine::Ref<engine::Component> target_;
    FieldRef field_ = static_cast<bool*>(nullptr);
    bool found_ = false;
};

// Waits `time` seconds (scaled, or real with realTime), then sends `finishEvent` (when set) and
// finishes.
class Wait : public StateAction {
public:
    FSM_TYPE(Wait)

    FloatVar time;
    EventRef finishEvent;
    bool realTime = false;

    void reset() override;
    void describe(FieldVisitor& v) override;
    void enter() override;
    void update() override;

private:
    void done();
    double startedAt_ = 0;
};

void registerStockActions(TypeRegistry& r);

}  // namespace fsm
