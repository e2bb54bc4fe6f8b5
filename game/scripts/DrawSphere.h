#pragma once
// Editor marker: a yellow wire sphere at the object's position, drawn only when the editor draws
// debug shapes (DrawSphere2 is the green one).
#include "engine/SceneObject.h"

namespace game {

class DrawSphere : public engine::Component {
public:
    static constexpr const char* kTypeName = "DrawSphere";
    const char* typeName() const override { return kTypeName; }
    static constexpr engine::Color kColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

    DrawSphere() { setFramePhases(0); }
    void drawDebug() override;
};

// The radius both markers draw.
inline constexpr float kMarkerRadius = 0.4f;

// One marker sphere in `color` at the component's position.
void drawMarkerSphere(engine::Component& c, const engine::Color& color);

}  // namespace game
