/*
 * Forwards its overrides to the axis helpers shared with GetAxisVectorAdvancedIfBool; update
 * passes a null gate, so no bool can hold back mobile readings here.
 */
#include "game/actions/Input/GetAxisVectorAdvanced.h"

#include "game/actions/Input/AxisVector.h"

namespace game {

const fsm::EnumInfo GetAxisVectorAdvanced::kAxisPlaneInfo = axis::axisPlaneInfo();

void GetAxisVectorAdvanced::describe(fsm::FieldVisitor& v) { axis::describeAdvancedVector(*this, v, kAxisPlaneInfo); }

void GetAxisVectorAdvanced::reset() { axis::resetAdvancedVector(*this); }

void GetAxisVectorAdvanced::update() { axis::updateAdvancedVector(*this, world().input(), nullptr); }

}  // namespace game
