/*
 * Resolves both objects, subtracts their positions, optionally turns the result into the first
 * object's axes and normalises it, then writes the outputs that have a variable. Enter measures
 * once and finishes unless everyFrame is set, after which OnActionUpdate measures again. Both
 * objects are resolved anew each time, so a changed reference is followed, and if either is
 * missing the outputs keep their old values.
 */
#include "game/actions/Transform/GetDirectionBetweenGameObjects.h"

#include "game/actions/Transform/SpaceInfo.h"

namespace game {

void GetDirectionBetweenGameObjects::describe(fsm::FieldVisitor& v) {
    FsmStateActionAdvanced::describe(v);
    v.field("gameObject", &gameObject, fsm::required());
    v.field("target", &target, fsm::required());
    v.field("space", fsm::enumField(space, kSpaceInfo), {.section = "Result"});
    v.field("normalize", &normalize);
    v.field("direction", &direction, fsm::variableOnly());
    v.field("direction2d", &direction2d, fsm::variableOnly());
    v.field("distance", &distance, fsm::variableOnly());
}

void GetDirectionBetweenGameObjects::reset() {
    FsmStateActionAdvanced::reset();
    gameObject = {};
    target = {};
    // Left at its default like gameObject, the target would resolve to the same thing, a pairing
    // that errorCheck rejects.
    target.option = fsm::OwnerTarget::SpecifyObject;
    space = engine::Space::World;
    normalize = true;
    direction = {};
    direction2d = {};
    distance = {};
}

void GetDirectionBetweenGameObjects::enter() {
    ExecuteAction();
    if (!everyFrame) finish();
}

void GetDirectionBetweenGameObjects::OnActionUpdate() { ExecuteAction(); }

void GetDirectionBetweenGameObjects::ExecuteAction() {
    _source = resolveOwnerTarget(gameObject);
    _target = resolveOwnerTarget(target);
    engine::SceneObject* source = _source.get();
    engine::SceneObject* other = _target.get();
    if (!source || !other) return;

    // From the target towards the first object.
    _dir = source->transform().position() - other->transform().position();
    // In self space the same vector is expressed in the first object's own axes.
    if (space == engine::Space::Self) _dir = source->transform().inverseTransformDirection(_dir);
    if (normalize) _dir = engine::normalize(_dir);

    if (!direction.isNone()) direction.setValue(_dir);
    // Taken from the vector after normalising, so this one can be shorter than 1: an offset of (3,
    // 0, 4) becomes (0.6, 0, 0.8) and stores (0.6, 0).
    if (!direction2d.isNone()) direction2d.setValue(engine::Vec2(_dir.x, _dir.y));
    if (!distance.isNone()) distance.setValue(glm::length(_dir));
}

std::string GetDirectionBetweenGameObjects::errorCheck() {
    _source = resolveOwnerTarget(gameObject);
    _target = resolveOwnerTarget(target);
    // Two unresolved references would also compare equal, so the first test keeps an unfilled pair
    // from being reported as the same object.
    if (_source && _source == _target) return "Source and Target can not be the same GameObject";
    return {};
}

}  // namespace game
