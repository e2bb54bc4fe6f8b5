/*
 * Fills one type registry with the engine's own types and then with those of the game, one
 * category at a time; a new category registers nothing until its function is called here.
 */
#include "game/GameTypes.h"

#include "fsm/EngineTypes.h"

namespace game {

void registerGameTypes(fsm::TypeRegistry& r) {
    fsm::registerEngineTypes(r);
    registerAnimatorTypes(r);
    registerArrayTypes(r);
    registerDeviceTypes(r);
    registerGameObjectTypes(r);
    registerInputTypes(r);
    registerLogicTypes(r);
    registerPhysicsTypes(r);
    registerPoolerTypes(r);
    registerSaveDataTypes(r);
    registerStateMachineTypes(r);
    registerTimeTypes(r);
    registerTransformTypes(r);
    registerVector2Types(r);
    registerVector3Types(r);
    registerTopLevelTypes(r);
    registerScriptTypes(r);
}

}  // namespace game
