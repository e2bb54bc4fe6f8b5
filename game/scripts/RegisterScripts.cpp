#include "game/GameTypes.h"
#include "game/scripts/PoolerPoolManager.h"
#include "game/scripts/Projectile.h"
#include "game/scripts/QuadraticCurve.h"
#include "game/scripts/SaveFile.h"
#include "game/scripts/SpringPlatform.h"
#include "game/scripts/WheelSpinner.h"

namespace game {

void registerScriptTypes(fsm::TypeRegistry& r) {
    r.component<PoolerPoolManager>();
    r.component<Projectile>();
    r.component<QuadraticCurve>();
    r.component<SaveFile>();
    r.component<SpringPlatform>();
    r.component<WheelSpinner>();
}

}  // namespace game
