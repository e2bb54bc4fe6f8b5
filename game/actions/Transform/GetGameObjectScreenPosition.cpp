/*
 * Projects an object's world position through a camera and writes the screen x and y to both
 * results, with z set to 0 in the 3D one. Enter measures once and finishes unless everyFrame is
 * set, after which OnActionUpdate repeats the measurement. The object is resolved anew each time,
 * while the camera is kept once found. A missing object or camera is logged and leaves both
 * results unchanged.
 */
#include "game/actions/Transform/GetGameObjectScreenPosition.h"

#include <cmath>

#include "engine/World.h"
#include "fsm/StateMachine.h"

namespace game {

void GetGameObjectScreenPosition::describe(fsm::FieldVisitor& v) {
    FsmStateActionAdvanced::describe(v);
    v.field("gameObject", &gameObject, fsm::required());
    v.field("camera", fsm::componentRef(camera));
    v.field("v2Result", &v2Result, fsm::variableOnly());
    v.field("v3Result", &v3Result, fsm::variableOnly());
    v.field("normalize", &normalize);
}

// v2Result and v3Result are left as they are.
void GetGameObjectScreenPosition::reset() {
    everyFrame = false;
    updateType = FrameUpdateSelector::OnUpdate;
    gameObject = {};
    // Clearing the camera makes the next measurement look for the main camera again.
    camera = nullptr;
    normalize = fsm::BoolVar(false);
}

void GetGameObjectScreenPosition::enter() {
    DoGetGameObjectScreenPosition();
    if (!everyFrame) finish();
}

void GetGameObjectScreenPosition::OnActionUpdate() { DoGetGameObjectScreenPosition(); }

void GetGameObjectScreenPosition::DoGetGameObjectScreenPosition() {
    go = resolveOwnerTarget(gameObject);
    engine::SceneObject* object = go.get();
    if (!object) {
        logError("GameObject in " + owner()->name() + " (" + machine()->name() + ") is null!");
        return;
    }
    // The main camera, once found, is kept for the rest of the action's life.
    if (!camera) camera = engine::Camera::main(world());
    engine::Camera* cam = camera.get();
    if (!cam) {
        logError("Camera in " + owner()->name() + " (" + machine()->name() + ") is null and there is no main camera!");
        return;
    }
    const engine::Vec3 p = cam->worldToScreenPoint(object->transform().position());
    float x = p.x;
    float y = p.y;
    if (normalize.value()) {
        // The depth counts towards the length although it is not stored: (3, 4, 12) has length 13,
        // so x and y become about 0.23 and 0.31.
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // A length near zero would make the division meaningless, so both values become 0 instead.
        if (len > engine::kNormalizeEpsilon) {
            x = p.x / len;
            y = p.y / len;
        } else {
            x = y = 0.0f;
        }
    }
    v3Result.setValue(engine::Vec3(x, y, 0.0f));
    v2Result.setValue(engine::Vec2(x, y));
}

}  // namespace game
