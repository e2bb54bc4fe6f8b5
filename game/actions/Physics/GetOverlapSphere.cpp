/*
 * Fills in the base's search with a sphere: mask, centre and radius go to overlapSphere, and the
 * hits it leaves in hits_ go on to report. drawDebug finds its centre the same way, but draws only
 * when there is an owner, even if fromPosition is set.
 */
#include "game/actions/Physics/GetOverlapSphere.h"

#include "engine/Debug.h"

namespace game {

void GetOverlapSphere::describe(fsm::FieldVisitor& v) {
    GetOverlapBase::describe(v);
    v.field("radius", &radius);
}

void GetOverlapSphere::GetOverlappedGameObject() {
    const std::int32_t mask = queryMask();
    const float r = radius.value();
    // A zero radius ends the search here, leaving the array alone and sending no event.
    if (r == 0.0f) return;
    engine::SceneObject* ownerObject = resolveOwnerTarget(owner);
    engine::Vec3 center;
    if (!searchCenter(ownerObject, center)) return;
    engine::overlapSphere(world(), center, r, mask, hits_);
    report(hits_, ownerObject);
}

void GetOverlapSphere::drawDebug() {
    if (!drawGizmo) return;
    engine::SceneObject* ownerObject = resolveOwnerTarget(owner);
    if (!ownerObject) return;
    engine::Vec3 center;
    if (!searchCenter(ownerObject, center)) return;
    engine::DebugDraw& dd = engine::debugDraw(world());
    // dd refers to the world's own drawer, so its colour is saved and put back for later drawing.
    const engine::Color previous = dd.color;
    dd.color = engine::Color{1, 0, 0, 1};
    dd.wireSphere(center, radius.value());
    dd.color = previous;
}

}  // namespace game
