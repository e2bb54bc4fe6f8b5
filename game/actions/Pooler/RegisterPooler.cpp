#include "game/GameTypes.h"

namespace game {

void registerPoolerTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
