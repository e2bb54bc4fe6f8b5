#include "game/GameTypes.h"

namespace game {

void registerInputTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
