#include "game/GameTypes.h"
#include "game/scripts/AdManager.h"
#include "game/scripts/Projectile.h"
#include "game/scripts/QuadraticCurve.h"
#include "game/scripts/SpringPlatform.h"
#include "game/scripts/WheelSpinner.h"

namespace game {

void registerScriptTypes(fsm::TypeRegistry& r) {
    r.component<AdManager>();
    r.component<Projectile>();
    r.component<QuadraticCurve>();
    r.component<SpringPlatform>();
    r.component<WheelSpinner>();
}

}  // namespace game
