#include "game/GameTypes.h"
#include "game/actions/MovementDirection.h"

namespace game {

// Actions without an editor category.
void registerTopLevelTypes(fsm::TypeRegistry& r) {
    r.action<MovementDirection>("");
}

}  // namespace game
