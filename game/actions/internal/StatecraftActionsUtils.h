#pragma once
// Holder of the update-phase enum for actions that pick their phase without deriving from
// FsmStateActionAdvanced.
#include <cstdint>

#include "fsm/Fields.h"

namespace game {

class StatecraftActionsUtils {
public:
    enum class EveryFrameUpdateSelector : std::int32_t { OnUpdate = 0, OnLateUpdate = 1, OnFixedUpdate = 2 };
};

inline const fsm::EnumInfo kEveryFrameUpdateSelectorInfo{"EveryFrameUpdateSelector",
                                                         {{"OnUpdate", 0}, {"OnLateUpdate", 1}, {"OnFixedUpdate", 2}}};

}  // namespace game
