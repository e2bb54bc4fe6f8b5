#include "game/actions/Transform/GetTransformVelocity.h"

#include <cmath>

#include "game/actions/Transform/SpaceInfo.h"

namespace game {

const fsm::EnumInfo GetTransformVelocity::kUpdateTypeInfo{"UpdateType",
                                                          {{"OnUpdate", 0}, {"OnFixedUpdate", 1}, {"OnLateUpdate", 2}}};

void GetTransformVelocity::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject, fsm::required());
    v.field("storeDirection", &storeDirection, fsm::variableOnly());
    v.field("space", fsm::enumField(space, kSpaceInfo));
    v.field("storeMagnitude", &storeMagnitude, fsm::variableOnly());
    v.field("storeSquareMagnitude", &storeSquareMagnitude, fsm::variableOnly());
    v.field("updateType", fsm::enumField(updateType, kUpdateTypeInfo));
}

// space and updateType are left as they are.
void GetTransformVelocity::reset() {
    gameObject = {};
    storeDirection = {};
    storeMagnitude = {};
    storeSquareMagnitude = {};
}

void GetTransformVelocity::preprocess() {
    if (updateType == UpdateType::OnLateUpdate) requestLateUpdate();
    if (updateType == UpdateType::OnFixedUpdate) requestFixedUpdate();
}

void GetTransformVelocity::enter() {
    _go = resolveOwnerTarget(gameObject);
    if (engine::SceneObject* go = _go.get()) _lastPos = go->transform().position();
}

void GetTransformVelocity::update() {
    if (updateType == UpdateType::OnUpdate) CalculateSpeed();
}

void GetTransformVelocity::fixedUpdate() {
    if (updateType == UpdateType::OnFixedUpdate) CalculateSpeed();
}

void GetTransformVelocity::lateUpdate() {
    if (updateType == UpdateType::OnLateUpdate) CalculateSpeed();
}

float GetTransformVelocity::roundToHundredths(float s) {
    // nearbyint follows the default rounding mode: to nearest, exact halves to even.
    return std::nearbyint(s * 100.0f) / 100.0f;
}

void GetTransformVelocity::CalculateSpeed() {
    // An object that resolved to nothing in enter, or has been destroyed since, is not measured.
    engine::SceneObject* go = _go.get();
    if (!go) return;
    const engine::Vec3 p = go->transform().position();
    _direction = p - _lastPos;

    // With a frame time of 0 the speed has no finite value: no speed is written then.
    const float dt = world().time().deltaTime();
    if (dt > 0.0f) {
        const engine::Vec3 v = _direction / dt;
        const float sqr = v.x * v.x + v.y * v.y + v.z * v.z;
        if (!storeSquareMagnitude.isNone()) storeSquareMagnitude.setValue(roundToHundredths(sqr));
        if (!storeMagnitude.isNone()) storeMagnitude.setValue(roundToHundredths(std::sqrt(sqr)));
    }

    _direction = engine::normalize(_direction);
    if (space == engine::Space::Self) _direction = go->transform().inverseTransformDirection(_direction);
    if (!storeDirection.isNone()) storeDirection.setValue(_direction);
    _lastPos = go->transform().position();
}

}  // namespace game
