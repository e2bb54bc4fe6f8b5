/*
 * Scans a list of candidates on enter, and again on update with everyFrame, keeping the one with
 * the smallest squared distance to the resolved origin. The list is either the world's object list
 * or the list for one tag, whose pointer is kept between searches. The filters for activity,
 * owner, layer and visibility run before a distance is measured.
 */
#include "game/actions/GameObject/FindClosest2.h"

#include <cmath>
#include <limits>

#include "engine/Layers.h"

namespace game {

void FindClosest2::describe(fsm::FieldVisitor& v) {
    v.field("gameObject", &gameObject, fsm::required());
    v.field("withTag", &withTag, {.required = true, .tooltip = "Tag to search for (tag chooser)."});
    v.field("ignoreOwner", &ignoreOwner);
    v.field("mustBeVisible", &mustBeVisible);
    v.field("storeObject", &storeObject, fsm::variableOnly());
    v.field("storeDistance", &storeDistance, fsm::variableOnly());
    v.field("everyFrame", &everyFrame);
    v.field("LayerIgnore", &LayerIgnore, {.setOnInit = true});
}

void FindClosest2::reset() {
    gameObject = fsm::OwnerTarget{};
    withTag = fsm::StringVar(std::string("Untagged"));
    ignoreOwner = fsm::BoolVar(true);
    mustBeVisible = fsm::BoolVar(false);
    storeObject = fsm::ObjectVar{};
    storeDistance = fsm::FloatVar{};
    everyFrame = false;
}

// Resolving the layer name once lets the scan compare plain integers.
void FindClosest2::init() { LayerIgnore = engine::layers(world()).nameToLayer("Default"); }

void FindClosest2::enter() {
    DoFindClosest();
    if (!everyFrame) finish();
}

void FindClosest2::update() { DoFindClosest(); }

const std::vector<engine::SceneObject*>& FindClosest2::candidates() {
    const std::string& tag = withTag.value();
    // An empty tag and "Untagged" both switch the tag filter off: objects that carry a tag are
    // candidates too.
    if (tag.empty() || tag == "Untagged") return world().objects();
    // The tag text is kept beside the pointer because withTag can change between searches, and the
    // pointer belongs to one tag only.
    if (!cachedList_ || cachedTag_ != tag) {
        cachedTag_ = tag;
        cachedList_ = &world().objectsWithTag(tag);
    }
    return *cachedList_;
}

void FindClosest2::DoFindClosest() {
    engine::SceneObject* origin = resolveOwnerTarget(gameObject);
    // Nothing to measure from: leave the results as they are.
    if (!origin || !engine::Ref<engine::SceneObject>(origin)) return;
    const engine::Vec3 from = origin->transform().position();
    // ignoreOwner skips the object this action runs on, which differs from the origin when
    // gameObject names another object.
    engine::SceneObject* self = owner();
    const bool skipOwner = ignoreOwner.value();
    const bool visibleOnly = mustBeVisible.value();

    engine::SceneObject* best = nullptr;
    float bestSqr = std::numeric_limits<float>::infinity();
    for (engine::SceneObject* c : candidates()) {
        if (!engine::isListedActive(c)) continue;
        if (skipOwner && c == self) continue;
        if (c->layer() == LayerIgnore) continue;
        if (visibleOnly && !isVisible(c)) continue;
        const engine::Vec3 d = c->transform().position() - from;
        const float sqr = d.x * d.x + d.y * d.y + d.z * d.z;
        // Squared distances sort in the same order as distances, so one root at the end is enough:
        // an offset of (3, 0, 4) gives 25 here and 5 in storeDistance. The strict comparison keeps
        // the earlier candidate on a tie.
        if (sqr < bestSqr) {
            bestSqr = sqr;
            best = c;
        }
    }
    // When no candidate passes the filters, this stores an empty reference, and the distance below
    // is infinite.
    storeObject.setValue(fsm::ObjectRef(best));
    if (!storeDistance.isNone()) storeDistance.setValue(std::sqrt(bestSqr));
}

}  // namespace game
