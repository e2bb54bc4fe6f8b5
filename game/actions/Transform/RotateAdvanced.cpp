/*
 * Builds Euler angles from a vector and single-axis overrides and applies them to the object in
 * the phase the flags select. With everyFrame, lateUpdate and fixedUpdate all off, enter turns the
 * object once and finishes; otherwise the turning is left to the phase methods. The object and
 * angles are read again at each step, so changed variables take effect while the action runs.
 */
#include "game/actions/Transform/RotateAdvanced.h"

#include "game/actions/Transform/SpaceInfo.h"

namespace game {

void RotateAdvanced::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject, fsm::required());
    v.field("vector", &vector, fsm::variableOnly());
    v.field("xAngle", &xAngle);
    v.field("yAngle", &yAngle);
    v.field("zAngle", &zAngle);
    v.field("space", fsm::enumField(space, kSpaceInfo));
    v.field("perSecond", &perSecond);
    v.field("everyFrame", &everyFrame);
    v.field("lateUpdate", &lateUpdate);
    v.field("fixedUpdate", &fixedUpdate);
}

void RotateAdvanced::reset() {
    gameObject = {};
    vector = {};
    // None leaves an axis to the vector; an angle of 0 would override that axis with 0.
    xAngle = fsm::FloatVar::none();
    yAngle = fsm::FloatVar::none();
    zAngle = fsm::FloatVar::none();
    space = engine::Space::Self;
    perSecond = true;
    everyFrame = true;
    lateUpdate = false;
    fixedUpdate = false;
}

void RotateAdvanced::preprocess() {
    if (fixedUpdate) requestFixedUpdate();
    if (lateUpdate) requestLateUpdate();
}

void RotateAdvanced::enter() {
    // Continuous rotation starts with the first phase call after enter, not here.
    if (everyFrame || lateUpdate || fixedUpdate) return;
    DoRotate();
    finish();
}

void RotateAdvanced::update() {
    if (!lateUpdate && !fixedUpdate) DoRotate();
}

void RotateAdvanced::onLateUpdate() {
    if (lateUpdate) DoRotate();
    // With lateUpdate set and everyFrame off, the object turns once, in the first late update, and
    // the action ends there.
    if (!everyFrame) finish();
}

void RotateAdvanced::onFixedUpdate() {
    if (fixedUpdate) DoRotate();
    if (!everyFrame) finish();
}

void RotateAdvanced::DoRotate() {
    engine::SceneObject* go = resolveOwnerTarget(gameObject);
    if (!go) return;
    engine::Vec3 angles =
        vector.isNone() ? engine::Vec3(xAngle.value(), yAngle.value(), zAngle.value()) : vector.value();
    // Single angles win over the vector: (10, 20, 30) with yAngle 5 gives (10, 5, 30), which
    // perSecond scales to (0.2, 0.1, 0.6) at a delta time of 0.02.
    if (!xAngle.isNone()) angles.x = xAngle.value();
    if (!yAngle.isNone()) angles.y = yAngle.value();
    if (!zAngle.isNone()) angles.z = zAngle.value();
    // Inside a fixed step the delta time is the step's length.
    if (perSecond) angles *= world().time().deltaTime();
    go->transform().rotate(angles, space);
}

}  // namespace game
