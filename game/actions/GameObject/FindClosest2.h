#pragma once
// Finds the active scene object nearest to a reference object, optionally by tag and visibility,
// and stores it with its distance.
#include <cstdint>
#include <string>
#include <vector>

#include "fsm/StateAction.h"

namespace game {

class FindClosest2 : public fsm::StateAction {
public:
    FSM_TYPE(FindClosest2)

    fsm::OwnerTarget gameObject;
    fsm::StringVar withTag;
    fsm::BoolVar ignoreOwner;
    fsm::BoolVar mustBeVisible;
    fsm::ObjectVar storeObject;
    fsm::FloatVar storeDistance;
    bool everyFrame = false;
    // Not a designer setting: the index of the layer named "Default", captured at initialisation.
    std::int32_t LayerIgnore = 0;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void init() override;
    void enter() override;
    void update() override;

    void DoFindClosest();

private:
    const std::vector<engine::SceneObject*>& candidates();
    // The tag list last asked for: the world's index keeps it valid, so a search with an unchanged
    // tag looks nothing up.
    std::string cachedTag_;
    const std::vector<engine::SceneObject*>* cachedList_ = nullptr;
};

}  // namespace game
