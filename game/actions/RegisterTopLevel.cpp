#include "game/GameTypes.h"
#include "game/actions/FloatToTime.h"
#include "game/actions/FloatToTime2.h"

namespace game {

void registerTopLevelTypes(fsm::TypeRegistry& r) {
    r.action<FloatToTime>("");
    r.action<FloatToTime2>("");
}

}  // namespace game
