/*
 * Adds the four logic actions to the type registry under "Logic"; each include above brings in one
 * class that is registered below.
 */
#include "game/GameTypes.h"
#include "game/actions/Logic/BoolMultiCondition.h"
#include "game/actions/Logic/FloatSwitchSetFloat.h"
#include "game/actions/Logic/StringCompareSetFloat.h"
#include "game/actions/Logic/StringCompareSetSprite.h"

namespace game {

void registerLogicTypes(fsm::TypeRegistry& r) {
    r.action<BoolMultiCondition>("Logic");
    r.action<FloatSwitchSetFloat>("Logic");
    r.action<StringCompareSetFloat>("Logic");
    r.action<StringCompareSetSprite>("Logic");
}

}  // namespace game
