#include "game/GameTypes.h"

namespace game {

void registerLogicTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
