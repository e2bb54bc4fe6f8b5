/*
 * Forwards to the same axis helpers as GetAxisVectorAdvanced, but describes IfBool after the
 * shared fields and passes its address to updateAdvancedVector, so the gate is applied inside the
 * shared update.
 */
#include "game/actions/Input/GetAxisVectorAdvancedIfBool.h"

#include "game/actions/Input/AxisVector.h"

namespace game {

const fsm::EnumInfo GetAxisVectorAdvancedIfBool::kAxisPlaneInfo = axis::axisPlaneInfo();

void GetAxisVectorAdvancedIfBool::describe(fsm::FieldVisitor& v) {
    axis::describeAdvancedVector(*this, v, kAxisPlaneInfo);
    v.field("IfBool", &IfBool);
}

// IfBool is not touched by reset.
void GetAxisVectorAdvancedIfBool::reset() { axis::resetAdvancedVector(*this); }

void GetAxisVectorAdvancedIfBool::update() { axis::updateAdvancedVector(*this, world().input(), &IfBool); }

}  // namespace game
