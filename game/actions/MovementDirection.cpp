/*
 * Remembers the object's position from one update to the next and projects the normalized step
 * between them onto its axes; enter takes the first sample, so the first update measures from
 * there.
 */
#include "game/actions/MovementDirection.h"

#include "engine/SceneObject.h"

namespace game {

void MovementDirection::describe(fsm::FieldVisitor& v) {
    v.field("go", &go);
    v.field("horizontal", &horizontal);
    v.field("vertical", &vertical);
}

void MovementDirection::enter() {
    if (engine::SceneObject* o = go.value().get()) previousPosition = o->transform().position();
}

void MovementDirection::update() {
    // No object (or a destroyed one): nothing is measured this update.
    engine::SceneObject* o = go.value().get();
    if (!o) return;
    const engine::Transform& t = o->transform();
    const engine::Vec3 p = t.position();
    const engine::Vec3 n = engine::normalize(p - previousPosition);
    // Only direction counts, not speed: a step straight to the right gives 1 and 0, one straight
    // back 0 and -1.
    horizontal.setValue(glm::dot(n, t.right()));
    vertical.setValue(glm::dot(n, t.forward()));
    previousPosition = p;
}

}  // namespace game
