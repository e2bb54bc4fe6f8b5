#pragma once
// The health bar of a sprite in the world: colours a sprite renderer by the health fraction.
#include "engine/Gradient.h"
#include "engine/SceneObject.h"
#include "engine/Sprites.h"
#include "fsm/Fields.h"
#include "fsm/Registry.h"

namespace game {

class HealthBarSprite : public engine::Component {
public:
    static constexpr const char* kTypeName = "HealthBarSprite";
    const char* typeName() const override { return kTypeName; }

    HealthBarSprite() { setFramePhases(0); }

    engine::Ref<engine::Gradient> Gradient;
    float MaxHealth = 200;
    float CurrentHealth = 0;
    engine::Ref<engine::SpriteRenderer> sprite;

    // As HealthBar::UpdateColor, on the sprite renderer's colour.
    void UpdateColor();

    void describe(fsm::FieldVisitor& v);
    static void operations(fsm::Operations<HealthBarSprite>& ops);
};

}  // namespace game
