#pragma once
// The game's own action base: the designer picks the update phase in which the work repeats.
#include <cstdint>

#include "fsm/StateAction.h"

namespace game {

enum class FrameUpdateSelector : std::int32_t { OnUpdate = 0, OnLateUpdate = 1, OnFixedUpdate = 2 };
extern const fsm::EnumInfo kFrameUpdateSelectorInfo;

class FsmStateActionAdvanced : public fsm::StateAction {
public:
    bool everyFrame{};
    FrameUpdateSelector updateType{};

    // Construction sets only zeroes; the defaults come from reset.
    FsmStateActionAdvanced() {}

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void preprocess() override;
    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;

    // The repeated work, run in the phase that updateType names.
    virtual void OnActionUpdate() = 0;

private:
    void phase(FrameUpdateSelector which);
};

}  // namespace game
