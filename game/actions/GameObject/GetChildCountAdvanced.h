#pragma once
// Counts the children of an object, optionally every descendant, optionally only active or only
// inactive ones.
#include <cstdint>

#include "game/actions/internal/FsmStateActionAdvanced.h"

namespace game {

class GetChildCountAdvanced : public FsmStateActionAdvanced {
public:
    FSM_TYPE(GetChildCountAdvanced)

    enum class ActiveType : std::int32_t { ActiveInHirarchy = 0, ActiveSelf = 1, Active = 2 };

    fsm::OwnerTarget gameObject;
    fsm::IntVar storeResult;
    fsm::BoolVar getActive;
    ActiveType activeType = ActiveType::ActiveInHirarchy;
    fsm::BoolVar recursive;
    // Working state: the object resolved at enter, and the running count.
    engine::Ref<engine::SceneObject> go;
    std::int32_t tmpResult = 0;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void OnActionUpdate() override;

    void GoThroughChildren();
    void AddCurrentChild(const engine::SceneObject* child);

private:
    void addDescendants(const engine::SceneObject* of);
};

extern const fsm::EnumInfo kActiveTypeInfo;

}  // namespace game
