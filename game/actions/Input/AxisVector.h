#pragma once
// What the axis-to-vector actions share: the basis that the two readings scale, and the snapping
// of raw readings.
#include <cstdint>

#include "engine/Math.h"
#include "fsm/Fields.h"
#include "fsm/Value.h"

namespace game::axis {

// The members every action's own AxisPlane enum has.
inline constexpr std::int32_t kPlaneXZ = 0;
inline constexpr std::int32_t kPlaneXY = 1;
inline constexpr std::int32_t kPlaneYZ = 2;
// A fresh description of those members, for each action's own enum.
fsm::EnumInfo axisPlaneInfo();

struct Basis {
    engine::Vec3 right{0.0f};
    engine::Vec3 forward{0.0f};
};

// World right and forward for a plane, following `relativeTo` when it holds a live object.
// A plane value outside 0..2 gives two zero vectors.
Basis basisFor(std::int32_t plane, const fsm::ObjectRef& relativeTo);

// Raw readings snap to -1, 0 or 1; +-0.15 itself is still 0.
inline float snapRaw(float reading) {
    if (reading > 0.15f) return 1.0f;
    if (reading < -0.15f) return -1.0f;
    return 0.0f;
}

}  // namespace game::axis
