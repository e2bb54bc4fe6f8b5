/*
 * Adds the three physics actions to the type registry under "Physics"; GetOverlapBase is not
 * registered, only the sphere search built on it.
 */
#include "game/GameTypes.h"
#include "game/actions/Physics/ClosestPointOnBounds.h"
#include "game/actions/Physics/ControllerIsGroundedIfBool.h"
#include "game/actions/Physics/GetOverlapSphere.h"

namespace game {

void registerPhysicsTypes(fsm::TypeRegistry& r) {
    r.action<GetOverlapSphere>("Physics");
    r.action<ClosestPointOnBounds>("Physics");
    r.action<ControllerIsGroundedIfBool>("Physics");
}

}  // namespace game
