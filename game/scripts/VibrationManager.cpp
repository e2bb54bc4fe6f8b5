/*
 * Registers the haptic moments for calls by name, prepares the haptics helper at start and hands
 * each requested length on to it. The helper is fetched through the world at each use, so the
 * component keeps no pointer to it.
 */
#include "game/scripts/VibrationManager.h"

#include "engine/World.h"
#include "sdk/Haptics.h"

namespace game {

void VibrationManager::operations(fsm::Operations<VibrationManager>& ops) {
    // Callers find a method by its string, so renaming a method must leave the string alone.
    ops.add("HitNormal", &VibrationManager::HitNormal)
        .add("HitHeavy", &VibrationManager::HitHeavy)
        .add("HitThrowable", &VibrationManager::HitThrowable)
        .add("HitDefenseEnemy", &VibrationManager::HitDefenseEnemy)
        .add("HitDefenseSpecialAttack", &VibrationManager::HitDefenseSpecialAttack)
        .add("HitDefenseProjectile", &VibrationManager::HitDefenseProjectile)
        .add("Damage", &VibrationManager::Damage)
        .add("DamageLow", &VibrationManager::DamageLow)
        .add("AbilityStart", &VibrationManager::AbilityStart)
        .add("SpringPlatform", &VibrationManager::SpringPlatform);
}

void VibrationManager::start() {
    // Not tied to the platform check, which only feeds the log line.
    sdk::Haptics::of(world()).initialise();
    world().log().info(std::string("VibrationManager: haptics ready; mobile platform: ") +
                       (world().screen().isMobilePlatform() ? "True" : "False"));
}

void VibrationManager::vibrate(std::int64_t milliseconds) { sdk::Haptics::of(world()).vibrate(milliseconds); }

}  // namespace game
