/*
 * Adds the ArrayGetMinMax action to the given type registry under "Array".
 */
#include "game/GameTypes.h"
#include "game/actions/Array/ArrayGetMinMax.h"

namespace game {

void registerArrayTypes(fsm::TypeRegistry& r) { r.action<ArrayGetMinMax>("Array"); }

}  // namespace game
