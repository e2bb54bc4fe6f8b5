#pragma once
// Colours a user-interface image by the health fraction, read from a colour gradient. The scene
// writes CurrentHealth and calls UpdateColor; only the colour changes, never the bar's size.
#include <optional>

#include "engine/Gradient.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "fsm/Fields.h"
#include "fsm/Registry.h"

namespace game {

class HealthBar : public engine::Component {
public:
    static constexpr const char* kTypeName = "HealthBar";
    const char* typeName() const override { return kTypeName; }

    HealthBar() { setFramePhases(0); }

    engine::Ref<engine::Gradient> Gradient;
    float MaxHealth = 200;
    float CurrentHealth = 0;
    engine::Ref<engine::Image> image;

    // image's colour = Gradient at CurrentHealth / MaxHealth (not clamped: the gradient holds its
    // end keys). A missing gradient or image, or a fraction that is not a number (MaxHealth 0),
    // leaves the colour as it is, with a warning.
    void UpdateColor();

    void describe(fsm::FieldVisitor& v);
    static void operations(fsm::Operations<HealthBar>& ops);
};

// The colour for a health bar, or nothing after a warning naming the bar's object and what is
// missing. Shared by the image and sprite health bars.
std::optional<engine::Color> healthBarColor(const engine::Component& bar, const engine::Gradient* gradient,
                                            float currentHealth, float maxHealth, const char* targetField,
                                            bool hasTarget);

}  // namespace game
