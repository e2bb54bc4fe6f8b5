/*
 * Registers the actions that lie directly in the actions folder, passing an empty category text
 * where the other register functions pass a name; a new action of this kind is added to the list.
 */
#include "game/GameTypes.h"
#include "game/actions/AudioPlayRandom.h"
#include "game/actions/AudioPlayRandomIfBool.h"
#include "game/actions/ChangeLanguage.h"
#include "game/actions/FloatToTime.h"
#include "game/actions/FloatToTime2.h"
#include "game/actions/MovementDirection.h"

namespace game {

// Actions without an editor category.
void registerTopLevelTypes(fsm::TypeRegistry& r) {
    r.action<MovementDirection>("");
    r.action<FloatToTime>("");
    r.action<FloatToTime2>("");
    r.action<AudioPlayRandom>("");
    r.action<AudioPlayRandomIfBool>("");
    r.action<ChangeLanguage>("");
}

}  // namespace game
