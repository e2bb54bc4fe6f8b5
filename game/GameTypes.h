#pragma once
// Registration of every action and component type of the game. One function per category folder;
// registerGameTypes calls them all (and the engine's own component types).
#include "fsm/Registry.h"

namespace game {

void registerAnimatorTypes(fsm::TypeRegistry& r);
void registerArrayTypes(fsm::TypeRegistry& r);
void registerDeviceTypes(fsm::TypeRegistry& r);
void registerGameObjectTypes(fsm::TypeRegistry& r);
void registerInputTypes(fsm::TypeRegistry& r);
void registerLogicTypes(fsm::TypeRegistry& r);
void registerPhysicsTypes(fsm::TypeRegistry& r);
void registerPoolerTypes(fsm::TypeRegistry& r);
void registerSaveDataTypes(fsm::TypeRegistry& r);
void registerStateMachineTypes(fsm::TypeRegistry& r);
void registerTimeTypes(fsm::TypeRegistry& r);
void registerTransformTypes(fsm::TypeRegistry& r);
void registerVector2Types(fsm::TypeRegistry& r);
void registerVector3Types(fsm::TypeRegistry& r);
void registerTopLevelTypes(fsm::TypeRegistry& r);  // actions without a category
void registerScriptTypes(fsm::TypeRegistry& r);    // components and services

void registerGameTypes(fsm::TypeRegistry& r);

}  // namespace game
