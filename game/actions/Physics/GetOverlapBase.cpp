/*
 * Supplies the steps that a concrete shape search combines in GetOverlappedGameObject, which enter
 * calls. A search gets its layer from queryMask and its centre from searchCenter, fills hits_ and
 * hands it to report, which turns colliders into scene objects. The owner object passed to report
 * is the one whose hits may be left out.
 */
#include "game/actions/Physics/GetOverlapBase.h"

#include "engine/Layers.h"

namespace game {

void GetOverlapBase::describe(fsm::FieldVisitor& v) {
    v.field("owner", &owner);
    v.field("fromPosition", &fromPosition);
    v.field("array", &array, {.required = true, .mustNameVariable = true, .arrayOf = fsm::VarKind::Object});
    v.field("includeOwner", &includeOwner);
    v.field("layerMask", &layerMask, {.tooltip = "Layer searched (layer chooser).", .layerIndex = true});
    v.field("onFoundGameObject", &onFoundGameObject);
    v.field("drawGizmo", &drawGizmo);
}

void GetOverlapBase::reset() {
    fromPosition = fsm::Vector3Var::none();
    array = fsm::ArrayVar{};
    drawGizmo = false;
}

void GetOverlapBase::enter() { GetOverlappedGameObject(); }

std::int32_t GetOverlapBase::queryMask() {
    engine::Layers& l = engine::layers(world());
    // layerMask holds a layer index, not bits: 3 means the layer at index 3, not layers 0 and 1
    // together.
    return l.getMask(l.layerToName(layerMask.value()));
}

bool GetOverlapBase::searchCenter(engine::SceneObject* ownerObject, engine::Vec3& out) const {
    if (!fromPosition.isNone()) {
        out = fromPosition.value();
        return true;
    }
    // The owner matters only when fromPosition is none; a given position works without one.
    if (!ownerObject) return false;
    out = ownerObject->transform().position();
    return true;
}

void GetOverlapBase::report(const std::vector<engine::Collider*>& hits, engine::SceneObject* ownerObject) {
    // Leaves before touching the array, so it still holds the objects of an earlier search.
    if (hits.empty()) return;
    // Only an array of scene objects can take the hits; any other array is left as it is.
    if (array.elementKind() == fsm::VarKind::Object) {
        const bool keepOwner = includeOwner.value();
        // Counting first lets the array be sized once. Both loops must skip the same hits, or the
        // size would not fit the entries written. Three hits, one of them the owner's, give size
        // 2; an object hit through two colliders appears twice.
        int count = 0;
        for (const engine::Collider* c : hits)
            if (keepOwner || &c->gameObject() != ownerObject) ++count;
        array.resize(count);
        int i = 0;
        for (const engine::Collider* c : hits) {
            engine::SceneObject* o = &c->gameObject();
            if (!keepOwner && o == ownerObject) continue;
            array.set(i++, fsm::Value(fsm::ObjectRef(o)));
        }
    }
    sendEvent(onFoundGameObject);
}

}  // namespace game
