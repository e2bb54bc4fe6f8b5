#include "game/GameTypes.h"

namespace game {

void registerTopLevelTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
