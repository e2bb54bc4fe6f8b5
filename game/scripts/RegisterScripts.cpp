#include "game/GameTypes.h"

namespace game {

void registerScriptTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
