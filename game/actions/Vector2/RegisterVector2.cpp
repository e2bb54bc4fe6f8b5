/*
 * Registers the Vector2SmoothDamp action with the type registry under "Vector2".
 */
#include "game/GameTypes.h"
#include "game/actions/Vector2/Vector2SmoothDamp.h"

namespace game {

void registerVector2Types(fsm::TypeRegistry& r) { r.action<Vector2SmoothDamp>("Vector2"); }

}  // namespace game
