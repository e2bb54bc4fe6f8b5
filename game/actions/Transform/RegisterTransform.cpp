#include "game/GameTypes.h"

namespace game {

void registerTransformTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
