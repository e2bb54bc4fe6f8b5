#pragma once
// Measures how fast and in which direction an object moved since its last measurement, in the
// phase the designer picks, and stores speed, squared speed and direction.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "fsm/StateAction.h"

namespace game {

class GetTransformVelocity : public fsm::StateAction {
public:
    FSM_TYPE(GetTransformVelocity)

    // Its own phase order: 1 is fixed update and 2 late update here.
    enum class UpdateType : std::int32_t { OnUpdate = 0, OnFixedUpdate = 1, OnLateUpdate = 2 };
    static const fsm::EnumInfo kUpdateTypeInfo;

    fsm::OwnerTarget gameObject;
    fsm::Vector3Var storeDirection;
    engine::Space space = engine::Space::World;
    fsm::FloatVar storeMagnitude;
    fsm::FloatVar storeSquareMagnitude;
    UpdateType updateType = UpdateType::OnUpdate;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void preprocess() override;
    void enter() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;

    // One measurement.
    void CalculateSpeed();

    // s rounded to hundredths: s * 100 to the nearest integer (exact halves to even), / 100.
    static float roundToHundredths(float s);

private:
    engine::Vec3 _lastPos{0.0f};
    engine::Vec3 _direction{0.0f};
    engine::Ref<engine::SceneObject> _go;
};

}  // namespace game
