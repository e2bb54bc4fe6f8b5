/*
 * Adds the AndroidVibrateAdvance action to the given type registry under "Device".
 */
#include "game/GameTypes.h"
#include "game/actions/Device/AndroidVibrateAdvance.h"

namespace game {

void registerDeviceTypes(fsm::TypeRegistry& r) { r.action<AndroidVibrateAdvance>("Device"); }

}  // namespace game
