#include "game/GameTypes.h"

namespace game {

void registerPhysicsTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
