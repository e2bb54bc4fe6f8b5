/*
 * Moves its object each frame in one of three ways, chosen by isOn and isTracking: back along the
 * stored direction, straight ahead, or homing. The launch methods and GoBack only set this state;
 * update does the moving and ends homing itself. Before any launch both directions are zero and
 * isOn is true, so the object stays put and keeps its facing.
 */
#include "game/scripts/Projectile.h"

#include <algorithm>
#include <cmath>

#include "engine/MathOps.h"
#include "engine/World.h"

namespace game {

using engine::Vec3;

void Projectile::describe(fsm::FieldVisitor& v) {
    v.field("target", &target);
    v.field("speed", &speed);
    v.field("stopTrackingDistance", &stopTrackingDistance);
    v.field("accuracy", &accuracy);
    v.field("maxTurnDotProduct", &maxTurnDotProduct);
}

void Projectile::operations(fsm::Operations<Projectile>& ops) {
    ops.add("ActivateProjectile", &Projectile::ActivateProjectile)
        .add("ActivateProjectile2", &Projectile::ActivateProjectile2)
        .add("GoBack", &Projectile::GoBack);
}

void Projectile::ActivateProjectile(engine::Ref<engine::SceneObject> newTarget) {
    target = newTarget;
    isOn = true;
    engine::SceneObject* t = target.get();
    const Vec3 d = t ? engine::normalize(t->transform().position() - transform().position()) : transform().forward();
    // Both directions start equal; the stored one then stays fixed as the reference for measuring
    // the turn.
    trackingDirection = d;
    previousTrackingDirection = d;
    isTracking = true;
}

void Projectile::ActivateProjectile2() {
    isOn = true;
    trackingDirection = transform().forward();
    previousTrackingDirection = trackingDirection;
    isTracking = false;
}

void Projectile::GoBack() {
    // The stored direction is left as it is: called during homing, the return follows the launch
    // direction, and after homing has ended, the last homing direction.
    isTracking = false;
    isOn = false;
}

void Projectile::update() {
    engine::Transform& tr = transform();
    const float dt = world().time().deltaTime();

    if (!isOn) {  // flying back; facing stays as it is
        tr.setPosition(tr.position() - previousTrackingDirection * speed * dt);
        return;
    }
    if (!isTracking) {  // straight flight
        tr.setPosition(tr.position() + previousTrackingDirection * speed * dt);
        faceAlong(trackingDirection);
        return;
    }

    // Homing. Without a target the direction is kept and the checks wait for one.
    if (engine::SceneObject* t = target.get()) {
        const Vec3 here = tr.position();
        const Vec3 there = t->transform().position();
        const Vec3 toTarget = engine::normalize(there - here);
        const float dist = glm::distance(here, there);
        // The turn test uses the direction from the last frame. For unit vectors the default 0.8
        // allows about 37 degrees from launch; a shortened direction lowers the dot product too.
        if (dist < stopTrackingDistance || glm::dot(trackingDirection, previousTrackingDirection) < maxTurnDotProduct) {
            isTracking = false;
            // Straight flight moves along the stored direction, so it takes over the current one.
            // This frame still moves below, and the next takes the straight branch.
            previousTrackingDirection = trackingDirection;
        } else {
            const float a = std::clamp(accuracy, 0.0f, 1.0f);
            // Blends without normalising. From (1,0,0) towards (0,1,0) with accuracy 0.5 this
            // gives (0.5,0.5,0), length about 0.71, so the speed drops to 71%; its dot product
            // with the launch is 0.5, which ends homing next frame at the default limit.
            trackingDirection = trackingDirection + (toTarget - trackingDirection) * a;
        }
    }
    tr.setPosition(tr.position() + trackingDirection * speed * dt);
    faceAlong(trackingDirection);
}

void Projectile::faceAlong(const Vec3& direction) {
    // Looking at (position + direction) from position; a zero direction has no look rotation, so
    // the facing is kept.
    if (glm::length(direction) <= engine::kNormalizeEpsilon) return;
    transform().setRotation(engine::lookRotation(direction, Vec3(0, 1, 0)));
}

}  // namespace game
