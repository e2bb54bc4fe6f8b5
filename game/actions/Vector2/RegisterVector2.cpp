#include "game/GameTypes.h"

namespace game {

void registerVector2Types(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
