#include "game/GameTypes.h"

namespace game {

void registerArrayTypes(fsm::TypeRegistry& r) {
    (void)r;
}

}  // namespace game
