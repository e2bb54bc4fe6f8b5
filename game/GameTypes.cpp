#include "game/GameTypes.h"

#include "fsm/EngineTypes.h"

namespace game {

void registerGameTypes(fsm::TypeRegistry& r) {
    fsm::registerEngineTypes(r);
    registerArrayTypes(r);
    registerDeviceTypes(r);
    registerGameObjectTypes(r);
    registerInputTypes(r);
    registerLogicTypes(r);
    registerPhysicsTypes(r);
    registerPoolerTypes(r);
    registerStateMachineTypes(r);
    registerTimeTypes(r);
    registerTransformTypes(r);
    registerVector2Types(r);
    registerVector3Types(r);
    registerTopLevelTypes(r);
    registerScriptTypes(r);
    // The advertising service answers an ad request with these, by name, to the asking machine.
    for (const char* event : {"Done Ad", "Reward Granted", "Reward Failed"}) r.eventSentByCode(event);
}

}  // namespace game
