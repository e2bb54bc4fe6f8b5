#pragma once
// Collects every scene object whose collider overlaps a sphere.
#include "game/actions/Physics/GetOverlapBase.h"

namespace game {

class GetOverlapSphere : public GetOverlapBase {
public:
    FSM_TYPE(GetOverlapSphere)

    fsm::FloatVar radius;

    void describe(fsm::FieldVisitor& v) override;
    void GetOverlappedGameObject() override;
    void drawDebug() override;
};

}  // namespace game
