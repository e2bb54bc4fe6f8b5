#pragma once
// Base of the overlap searches: collects the scene objects whose colliders a shape overlaps into an
// array variable and sends an event when anything was hit.
#include <vector>

#include "engine/Physics.h"
#include "fsm/StateAction.h"

namespace game {

class GetOverlapBase : public fsm::StateAction {
public:
    fsm::OwnerTarget owner;
    fsm::Vector3Var fromPosition;
    fsm::ArrayVar array;
    fsm::BoolVar includeOwner;
    fsm::IntVar layerMask;
    fsm::EventRef onFoundGameObject;
    bool drawGizmo = false;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;

    // The search; the base's version does nothing.
    virtual void GetOverlappedGameObject() {}

protected:
    // The query mask of `layerMask`: the mask of the layer named like the layer at that index.
    std::int32_t queryMask();
    // The centre of the search: `fromPosition` unless none, else the owner's position. False when
    // neither is there.
    bool searchCenter(engine::SceneObject* ownerObject, engine::Vec3& out) const;
    // Fills `array` from the hits, leaving out the owner's own unless `includeOwner`, and sends
    // `onFoundGameObject`; does nothing for no hits.
    void report(const std::vector<engine::Collider*>& hits, engine::SceneObject* ownerObject);

    std::vector<engine::Collider*> hits_;  // reused between searches
};

}  // namespace game
