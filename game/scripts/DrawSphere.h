#pragma once
// Editor markers: a wire sphere of radius 0.4 at the object's position, yellow (DrawSphere) or
// green (DrawSphere2), drawn only when the editor draws debug shapes.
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

class DrawSphere2 : public engine::Component {
public:
    static constexpr const char* kTypeName = "DrawSphere2";
    const char* typeName() const override { return kTypeName; }
    static constexpr engine::Color kColor{0.0f, 1.0f, 0.0f, 1.0f};

    DrawSphere2() { setFramePhases(0); }
    void drawDebug() override;
};

// The radius both markers draw.
inline constexpr float kMarkerRadius = 0.4f;

}  // namespace game
