/*
 * Enters the script components in the type registry, together with the event names that AdManager
 * sends from code. A new component needs its header included above and a line in
 * registerScriptTypes.
 */
#include "game/GameTypes.h"
#include "game/scripts/AdManager.h"
#include "game/scripts/DontDestroyOnLoad.h"
#include "game/scripts/DrawSphere.h"
#include "game/scripts/DrawSphere2.h"
#include "game/scripts/FPSCounter.h"
#include "game/scripts/HealthBar.h"
#include "game/scripts/HealthBarSprite.h"
#include "game/scripts/LanguageSelector.h"
#include "game/scripts/ParticleRenderMode.h"
#include "game/scripts/PoolerPoolManager.h"
#include "game/scripts/Projectile.h"
#include "game/scripts/QuadraticCurve.h"
#include "game/scripts/ResolutionOptimizer.h"
#include "game/scripts/SaveFile.h"
#include "game/scripts/SpringPlatform.h"
#include "game/scripts/SpriteFromAtlas.h"
#include "game/scripts/VibrationManager.h"
#include "game/scripts/WheelSpinner.h"
#include "game/scripts/WorldTimeAPI.h"

namespace game {

void registerScriptTypes(fsm::TypeRegistry& r) {
    r.component<AdManager>();
    // Broadcast to every running machine by name when an ad ends.
    for (const char* event : AdManager::kBroadcastEvents) r.eventSentByCode(event);
    // Only the component is registered; PoolRegistry is a world service, reached through
    // PoolRegistry::of.
    r.component<PoolerPoolManager>();
    r.component<Projectile>();
    // SpringPlatform's curve field refers to a component of this type.
    r.component<QuadraticCurve>();
    r.component<SaveFile>();
    r.component<SpringPlatform>();
    r.component<WheelSpinner>();
    r.component<HealthBar>();
    r.component<HealthBarSprite>();
    r.component<ParticleRenderMode>();
    r.component<SpriteFromAtlas>();
    r.component<DrawSphere>();
    r.component<DrawSphere2>();
    r.component<DontDestroyOnLoad>();
    r.component<FPSCounter>();
    r.component<VibrationManager>();
    // Declares no fields or operations of its own: it works from start and the dropdown's
    // callback, so the scene has nothing to call by name.
    r.component<LanguageSelector>();
    r.component<ResolutionOptimizer>();
    r.component<WorldTimeAPI>();
}

}  // namespace game
