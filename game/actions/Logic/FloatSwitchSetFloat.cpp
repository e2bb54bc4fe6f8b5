/*
 * Walks the upper bounds in list order and lets the first one strictly above the value decide what
 * goes into Result. A match finishes the action even with everyFrame on, so everyFrame only keeps
 * it testing until some bound matches.
 */
#include "game/actions/Logic/FloatSwitchSetFloat.h"

namespace game {

void FloatSwitchSetFloat::describe(fsm::FieldVisitor& v) {
    v.field("floatVariable", &floatVariable, fsm::requiredVariable());
    v.field("lessThan", &lessThan, {.section = "Float Switches"});
    v.field("setFloatValue", &setFloatValue, {.section = "Float Switches"});
    v.field("Result", &Result);
    v.field("everyFrame", &everyFrame);
}

void FloatSwitchSetFloat::reset() {
    floatVariable = fsm::FloatVar();
    lessThan.assign(1, fsm::FloatVar());
    everyFrame = false;
}

void FloatSwitchSetFloat::enter() {
    DoFloatSwitch();
    if (!everyFrame) finish();
}

void FloatSwitchSetFloat::update() { DoFloatSwitch(); }

void FloatSwitchSetFloat::DoFloatSwitch() {
    if (floatVariable.isNone()) return;
    const float value = floatVariable.value();
    for (std::size_t i = 0; i < lessThan.size(); ++i) {
        // Order matters: with bounds 10, 20 a value of 10 takes the second entry, but with 20, 10
        // the second can never be reached. NaN compares false and matches no bound.
        if (!(value < lessThan[i].value())) continue;
        // A bound without a paired value still matches; it just has nothing to write.
        if (i < setFloatValue.size()) Result.setValue(setFloatValue[i].value());
        finish();
        return;
    }
}

}  // namespace game
