#include "game/GameTypes.h"

namespace game {

void registerStateMachineTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
