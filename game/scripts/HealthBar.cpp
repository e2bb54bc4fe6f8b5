/*
 * Turns current and maximum health into a colour from the gradient and sets it on the image.
 * UpdateColor resolves the image and leaves the checks to healthBarColor, which returns either a
 * colour or nothing after one warning. The checks run in order, so only the first problem found is
 * logged.
 */
#include "game/scripts/HealthBar.h"

#include <cmath>

#include "engine/EffectText.h"
#include "engine/World.h"

namespace game {

std::optional<engine::Color> healthBarColor(const engine::Component& bar, const engine::Gradient* gradient,
                                            float currentHealth, float maxHealth, const char* targetField,
                                            bool hasTarget) {
    auto warn = [&](const std::string& what) {
        bar.world().log().warning(std::string(bar.typeName()) + " on \"" + bar.gameObject().path() + "\": " + what +
                                  "; colour unchanged");
    };
    if (!gradient) {
        warn("no Gradient");
        return std::nullopt;
    }
    if (!hasTarget) {
        warn(std::string("no ") + targetField);
        return std::nullopt;
    }
    const float fraction = currentHealth / maxHealth;
    // The division comes before the check: 50 / 200 passes as 0.25, while 0 / 0 gives NaN and 50 /
    // 0 infinity, and both are stopped here.
    if (!std::isfinite(fraction)) {
        warn(maxHealth == 0 ? std::string("MaxHealth is 0, so the health fraction is not a number")
                            : "the health fraction " + engine::numberText(currentHealth) + " / " +
                                  engine::numberText(maxHealth) + " is not a number");
        return std::nullopt;
    }
    return gradient->evaluate(fraction);
}

void HealthBar::describe(fsm::FieldVisitor& v) {
    v.field("Gradient", fsm::assetRef(Gradient, "Gradient"));
    v.field("MaxHealth", &MaxHealth);
    v.field("CurrentHealth", &CurrentHealth);
    v.field("image", fsm::componentRef(image));
}

void HealthBar::operations(fsm::Operations<HealthBar>& ops) { ops.add("UpdateColor", &HealthBar::UpdateColor); }

void HealthBar::UpdateColor() {
    engine::Image* target = image.get();
    // The target can be dereferenced without another check, because a null image makes
    // healthBarColor return nothing.
    if (auto c = healthBarColor(*this, Gradient.get(), CurrentHealth, MaxHealth, "image", target != nullptr))
        target->setColor(*c);
}

}  // namespace game
