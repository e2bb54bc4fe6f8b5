/*
 * Exposes the bar's fields and its one operation to the scene, and leaves the choice of colour to
 * healthBarColor.
 */
#include "game/scripts/HealthBarSprite.h"

#include "game/scripts/HealthBar.h"

namespace game {

void HealthBarSprite::describe(fsm::FieldVisitor& v) {
    v.field("Gradient", fsm::assetRef(Gradient, "Gradient"));
    v.field("MaxHealth", &MaxHealth);
    v.field("CurrentHealth", &CurrentHealth);
    v.field("sprite", fsm::componentRef(sprite));
}

void HealthBarSprite::operations(fsm::Operations<HealthBarSprite>& ops) {
    ops.add("UpdateColor", &HealthBarSprite::UpdateColor);
}

void HealthBarSprite::UpdateColor() {
    engine::SpriteRenderer* target = sprite.get();
    // healthBarColor is told whether the renderer exists; target is dereferenced on its answer
    // alone, so it must return nothing when that flag is false.
    if (auto c = healthBarColor(*this, Gradient.get(), CurrentHealth, MaxHealth, "sprite", target != nullptr))
        target->setColor(*c);
}

}  // namespace game
