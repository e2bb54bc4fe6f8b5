/*
 * Registers the Vector3AddAdvanced action with the type registry under "Vector3".
 */
#include "game/GameTypes.h"
#include "game/actions/Vector3/Vector3AddAdvanced.h"

namespace game {

void registerVector3Types(fsm::TypeRegistry& r) { r.action<Vector3AddAdvanced>("Vector3"); }

}  // namespace game
