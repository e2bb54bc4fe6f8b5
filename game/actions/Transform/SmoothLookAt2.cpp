/*
 * Each late update picks the point to look at, derives the desired rotation and moves a remembered
 * rotation part of the way towards it before writing it to the object. Since each step starts from
 * that remembered rotation and not from the transform, turns made by other code in between are
 * overwritten. The event is checked last and does not finish the action, so it can be sent again
 * on later frames.
 */
#include "game/actions/Transform/SmoothLookAt2.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"
#include "engine/MathOps.h"

namespace game {

void SmoothLookAt2::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject, fsm::required());
    v.field("targetObject", &targetObject);
    v.field("targetPosition", &targetPosition);
    v.field("upVector", &upVector);
    v.field("keepVertical", &keepVertical);
    v.field("speed", &speed, {.rangeMin = 0.5f, .rangeMax = 15});
    v.field("debug", &debug);
    v.field("finishTolerance", &finishTolerance);
    v.field("finishEvent", &finishEvent);
}

void SmoothLookAt2::reset() {
    gameObject = {};
    targetObject = {};
    targetPosition = fsm::Vector3Var::none();
    upVector = fsm::Vector3Var::none();
    keepVertical = fsm::BoolVar(true);
    speed = fsm::FloatVar(5.0f);
    debug = fsm::BoolVar(false);
    finishTolerance = fsm::FloatVar(1.0f);
    finishEvent = {};
}

void SmoothLookAt2::preprocess() { requestLateUpdate(); }

// A new visit starts again from the object's current rotation.
void SmoothLookAt2::enter() { previousGo = nullptr; }

void SmoothLookAt2::lateUpdate() { DoSmoothLookAt(); }

void SmoothLookAt2::DoSmoothLookAt() {
    engine::SceneObject* go = resolveOwnerTarget(gameObject);
    if (!go) return;
    engine::SceneObject* target = targetObject.value().get();
    if (!target && targetPosition.isNone()) return;

    engine::Transform& t = go->transform();
    // For a new object the rotation state is taken from its transform; otherwise it would jump to
    // the rotation remembered for the previous one.
    if (previousGo.get() != go) {
        lastRotation = t.rotation();
        desiredRotation = lastRotation;
        previousGo = go;
    }

    if (target) {
        // With both fields set, targetPosition is a point in the target's own space and moves
        // along with it.
        lookAtPos = targetPosition.isNone() ? target->transform().position()
                                            : target->transform().transformPoint(targetPosition.value());
    } else {
        lookAtPos = targetPosition.value();
    }
    const engine::Vec3 position = t.position();
    // Raising or lowering the point to the object's own height keeps the object from tilting up or
    // down towards it.
    if (keepVertical.value()) lookAtPos.y = position.y;

    const engine::Vec3 offset = lookAtPos - position;
    const float sqr = glm::dot(offset, offset);
    // A point closer than about 0.00001 units gives no usable direction, so the last desired
    // rotation stays in force.
    if (sqr >= 9.9999994e-11f && sqr > 0.0f) {
        const engine::Vec3 up = upVector.isNone() ? engine::Vec3(0.0f, 1.0f, 0.0f) : upVector.value();
        desiredRotation = engine::lookRotation(offset, up);
    }

    // The fraction uses the physics step's length on purpose: the turn per frame does not depend on
    // the frame rate.
    const float fraction = std::clamp(speed.value() * world().time().fixedDeltaTime(), 0.0f, 1.0f);
    // At speed 5 and a physics step of 0.02 the fraction is 0.1, so 90 degrees left to turn become
    // 81, then 72.9: the turn slows as it nears the goal.
    lastRotation = engine::slerp(lastRotation, desiredRotation, fraction);
    t.setRotation(lastRotation);

    if (debug.value()) engine::debugDraw(world()).line(position, lookAtPos, engine::Color{0.5f, 0.5f, 0.5f, 1.0f});

    if (finishEvent.empty()) return;
    // Measured after the new rotation is set, so this is the angle still left once the current
    // step is done.
    const float remaining = engine::angle(lookAtPos - position, t.forward());
    if (finishTolerance.value() >= std::fabs(remaining)) sendEvent(finishEvent);
}

}  // namespace game
