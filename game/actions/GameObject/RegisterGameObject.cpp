#include "game/GameTypes.h"

namespace game {

void registerGameObjectTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
