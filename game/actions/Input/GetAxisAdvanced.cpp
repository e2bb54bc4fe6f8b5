/*
 * Does one read, scale, negate and store pass in DoGetAxis, run by enter and then by update for as
 * long as the action keeps going. The reading comes either from the mobile variable or from the
 * bound axis; the two paths join before scaling, so multiplier and invert apply to both. With
 * everyFrame off, enter finishes the action after the first pass.
 */
#include "game/actions/Input/GetAxisAdvanced.h"

#include "game/actions/Input/AxisVector.h"

namespace game {

void GetAxisAdvanced::describe(fsm::FieldVisitor& v) {
    v.field("axisName", &axisName, fsm::required());
    v.field("axisMobile", &axisMobile);
    v.field("multiplier", &multiplier);
    v.field("invert", &invert);
    v.field("store", &store, fsm::requiredVariable());
    v.field("getRaw", &getRaw);
    v.field("mobileInputActive", &mobileInputActive);
    v.field("everyFrame", &everyFrame);
}

void GetAxisAdvanced::reset() {
    axisName = fsm::StringVar(std::string());
    multiplier = fsm::FloatVar(1.0f);
    invert = {};
    store = {};
    everyFrame = true;
}

void GetAxisAdvanced::enter() {
    DoGetAxis();
    if (!everyFrame) finish();
}

void GetAxisAdvanced::update() { DoGetAxis(); }

void GetAxisAdvanced::DoGetAxis() {
    // No axis name means no store, mobile readings included.
    if (fsm::isEmpty(axisName)) return;
    float reading = 0.0f;
    if (mobileInputActive.value()) {
        reading = axisMobile.value();
    } else {
        const engine::AxisReadings& r = axis_.get(world().input(), axisName.value());
        // Only the raw engine reading goes through snapRaw; smoothed and mobile readings are used
        // as they come.
        reading = getRaw.value() ? axis::snapRaw(r.raw) : r.smoothed;
    }
    // A multiplier of none means unscaled. A reading of 0.5 with multiplier 2 and invert on stores
    // -1.
    if (!multiplier.isNone()) reading *= multiplier.value();
    if (invert.value()) reading = -reading;
    store.setValue(reading);
}

}  // namespace game
