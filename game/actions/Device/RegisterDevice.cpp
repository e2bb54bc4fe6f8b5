#include "game/GameTypes.h"

namespace game {

void registerDeviceTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
