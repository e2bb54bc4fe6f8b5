/*
 * Measures once, on entering the state, from the trigger object's position to the bounds of the
 * hit object's collider. The two roles differ: only hitObject needs a collider, while
 * triggerObject supplies just a position.
 */
#include "game/actions/Physics/ClosestPointOnBounds.h"

#include "engine/Physics.h"

namespace game {

void ClosestPointOnBounds::describe(fsm::FieldVisitor& v) {
    v.field("triggerObject", &triggerObject);
    v.field("hitObject", &hitObject);
    v.field("closestPoint", &closestPoint);
}

void ClosestPointOnBounds::enter() {
    engine::SceneObject* trigger = triggerObject.value().get();
    engine::SceneObject* hit = hitObject.value().get();
    // A missing object or collider leaves the point as it is.
    if (!trigger || !hit) return;
    const engine::Collider* collider = hit->getComponent<engine::Collider>();
    if (!collider) return;
    closestPoint.setValue(collider->closestPointOnBounds(trigger->transform().position()));
}

}  // namespace game
