#include "game/GameTypes.h"

namespace game {

void registerVector3Types(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
