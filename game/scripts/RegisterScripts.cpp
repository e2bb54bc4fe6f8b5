#include "game/GameTypes.h"
#include "game/scripts/Projectile.h"
#include "game/scripts/QuadraticCurve.h"
#include "game/scripts/SpringPlatform.h"
#include "game/scripts/WheelSpinner.h"
#include "game/scripts/WorldTimeAPI.h"

namespace game {

void registerScriptTypes(fsm::TypeRegistry& r) {
    r.component<Projectile>();
    r.component<QuadraticCurve>();
    r.component<SpringPlatform>();
    r.component<WheelSpinner>();
    r.component<WorldTimeAPI>();
}

}  // namespace game
