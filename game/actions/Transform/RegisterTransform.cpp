/*
 * Registers six action types with the given registry under the name "Transform". Another action
 * joins them by having its header included here and its own line in registerTransformTypes.
 */
#include "game/GameTypes.h"
#include "game/actions/Transform/GetDirectionBetweenGameObjects.h"
#include "game/actions/Transform/GetGameObjectScreenPosition.h"
#include "game/actions/Transform/GetTransformVelocity.h"
#include "game/actions/Transform/RotateAdvanced.h"
#include "game/actions/Transform/SmoothLookAt2.h"
#include "game/actions/Transform/TranslateAdvanced.h"

namespace game {

void registerTransformTypes(fsm::TypeRegistry& r) {
    r.action<RotateAdvanced>("Transform");
    r.action<SmoothLookAt2>("Transform");
    r.action<GetTransformVelocity>("Transform");
    r.action<GetDirectionBetweenGameObjects>("Transform");
    r.action<GetGameObjectScreenPosition>("Transform");
    r.action<TranslateAdvanced>("Transform");
}

}  // namespace game
