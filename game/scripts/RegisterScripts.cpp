#include "game/GameTypes.h"
#include "game/scripts/AdManager.h"
#include "game/scripts/Projectile.h"
#include "game/scripts/QuadraticCurve.h"
#include "game/scripts/SaveFile.h"
#include "game/scripts/SpringPlatform.h"
#include "game/scripts/WheelSpinner.h"

namespace game {

void registerScriptTypes(fsm::TypeRegistry& r) {
    r.component<AdManager>();
    // Broadcast to every running machine by name when an ad ends.
    for (const char* event : AdManager::kBroadcastEvents) r.eventSentByCode(event);
    r.component<Projectile>();
    r.component<QuadraticCurve>();
    r.component<SaveFile>();
    r.component<SpringPlatform>();
    r.component<WheelSpinner>();
}

}  // namespace game
