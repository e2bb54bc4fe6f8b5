#pragma once
// The editor's description of the engine's Space enum, for the actions that move or measure along
// world or own axes.
#include "engine/SceneObject.h"
#include "fsm/Fields.h"

namespace game {

inline const fsm::EnumInfo kSpaceInfo{"Space", {{"World", 0}, {"Self", 1}}};

}  // namespace game
