#pragma once
// Editor marker: a green wire sphere at the object's position (DrawSphere is the yellow one).
#include "game/scripts/DrawSphere.h"

namespace game {

class DrawSphere2 : public engine::Component {
public:
    static constexpr const char* kTypeName = "DrawSphere2";
    const char* typeName() const override { return kTypeName; }
    static constexpr engine::Color kColor{0.0f, 1.0f, 0.0f, 1.0f};

    DrawSphere2() { setFramePhases(0); }
    void drawDebug() override;
};

}  // namespace game
