#pragma once
// Haptic feedback for game moments: one operation per moment, each asking the haptics helper for
// one vibration of a fixed length. The scenes' machines and controls call them by name.
#include <cstdint>

#include "engine/SceneObject.h"
#include "fsm/Registry.h"

namespace sdk {
class Haptics;
}

namespace game {

class VibrationManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "VibrationManager";
    const char* typeName() const override { return kTypeName; }

    VibrationManager() { setFramePhases(0); }

    // Lengths in milliseconds.
    static constexpr std::int64_t kHitNormal = 60;
    static constexpr std::int64_t kHitHeavy = 85;
    static constexpr std::int64_t kHitThrowable = 50;
    static constexpr std::int64_t kHitDefenseEnemy = 75;
    static constexpr std::int64_t kHitDefenseSpecialAttack = 75;
    static constexpr std::int64_t kHitDefenseProjectile = 75;
    static constexpr std::int64_t kDamage = 100;
    static constexpr std::int64_t kDamageLow = 60;
    static constexpr std::int64_t kAbilityStart = 125;
    static constexpr std::int64_t kSpringPlatform = 125;

    void start() override;

    void HitNormal() { vibrate(kHitNormal); }
    void HitHeavy() { vibrate(kHitHeavy); }
    void HitThrowable() { vibrate(kHitThrowable); }
    void HitDefenseEnemy() { vibrate(kHitDefenseEnemy); }
    void HitDefenseSpecialAttack() { vibrate(kHitDefenseSpecialAttack); }
    void HitDefenseProjectile() { vibrate(kHitDefenseProjectile); }
    void Damage() { vibrate(kDamage); }
    void DamageLow() { vibrate(kDamageLow); }
    void AbilityStart() { vibrate(kAbilityStart); }
    void SpringPlatform() { vibrate(kSpringPlatform); }

    static void operations(fsm::Operations<VibrationManager>& ops);

private:
    void vibrate(std::int64_t milliseconds);
};

}  // namespace game
