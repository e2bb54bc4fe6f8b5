#pragma once
// Flies its object at a constant speed, optionally homing on a target for a limited turn, and
// flies it back along its line on command. Started from the scene (ActivateProjectile,
// ActivateProjectile2, GoBack); the engine steps it every frame.
#include "engine/SceneObject.h"
#include "fsm/Fields.h"
#include "fsm/Registry.h"

namespace game {

class Projectile : public engine::Component {
public:
    static constexpr const char* kTypeName = "Projectile";
    const char* typeName() const override { return kTypeName; }

    engine::Ref<engine::SceneObject> target;  // homed on; may be none or destroyed
    float speed = 5;                          // world units per second
    float stopTrackingDistance = 2;           // homing ends closer than this to the target
    float accuracy = 1;                       // 0..1: share of the direction gap closed per frame
    float maxTurnDotProduct = 0.8f;           // homing ends once dot(direction, launch) falls below

    // Launch with homing; without a target it flies along its forward direction until one is set.
    void ActivateProjectile(engine::Ref<engine::SceneObject> newTarget);
    // Launch straight along the forward direction, without homing.
    void ActivateProjectile2();
    // Fly back against the last launch or straight direction.
    void GoBack();

    void update() override;

    void describe(fsm::FieldVisitor& v);
    static void operations(fsm::Operations<Projectile>& ops);

    // State, for the player's report and tests.
    bool tracking() const { return isTracking; }
    bool flyingForward() const { return isOn; }
    const engine::Vec3& currentTrackingDirection() const { return trackingDirection; }
    const engine::Vec3& storedDirection() const { return previousTrackingDirection; }

private:
    void faceAlong(const engine::Vec3& direction);

    bool isTracking = false;
    // Flight direction while homing; not renormalised, so a shorter vector slows the flight.
    engine::Vec3 trackingDirection{0.0f};
    // While homing the launch direction; afterwards the straight direction (reversed when flying back).
    engine::Vec3 previousTrackingDirection{0.0f};
    bool isOn = true;
};

}  // namespace game
