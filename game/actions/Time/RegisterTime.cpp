#include "game/GameTypes.h"

namespace game {

void registerTimeTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
