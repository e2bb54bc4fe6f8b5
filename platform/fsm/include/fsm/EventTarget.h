#pragma once
// Destination records for events sent between machines.
#include <cstdint>

#include "fsm/Holders.h"

namespace fsm {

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

}  // namespace fsm
