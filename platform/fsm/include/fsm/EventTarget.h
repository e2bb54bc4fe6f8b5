#pragma once
// Destination records for events sent between machines.
#include <cstdint>

#include "fsm/Holders.h"

namespace fsm {

class FsmEvent;
class StateMachine;
struct EnumInfo;

enum class EventTargetKind : std::int32_t {
    Self = 0,
    SceneObjects = 1,
    SceneObjectMachines = 2,
    HostComponents = 3,
    BroadcastAll = 4,
    HostMachine = 5,
    SubMachine = 6,
};

// The runtime's destination record; the runtime resolves it to machines.
struct EventTargetSpec {
    EventTargetKind target = EventTargetKind::Self;
    BoolVar excludeSelf;
    OwnerTarget gameObject;
    StringVar fsmName;
    BoolVar sendToChildren;
    AssetVar fsmComponent;  // a host component
};

// Member names of EventTargetKind, for fields and scene files.
extern const EnumInfo kEventTargetKindInfo;

// Delivers `event` at once to the machines that `target` names, seen from the machine `from`
// (its owner, its sub-machines, its host machine). A null event delivers nothing.
//   Self: `from`. SceneObjects: every machine on the object (and its descendants with
//   sendToChildren). SceneObjectMachines: the machines on the object named fsmName, all of them when
//   it is empty. HostComponents: the machine of fsmComponent. BroadcastAll: every running machine.
//   HostMachine: the host of `from`. SubMachine: the sub-machine of `from` named fsmName.
//   excludeSelf leaves `from` out for SceneObjects, SceneObjectMachines and BroadcastAll.
void sendEventToDestination(StateMachine& from, const EventTargetSpec& target, FsmEvent* event);

// Every running machine on `object`, and on all its descendants with `withChildren`, gets the
// event; `exclude` (may be null) does not. Allocates nothing.
void sendEventToObjectTree(engine::SceneObject& object, FsmEvent* event, bool withChildren,
                           const StateMachine* exclude);

}  // namespace fsm
