#include "game/actions/Logic/StringCompareSetFloat.h"

#include "game/actions/Logic/StringSwitch.h"

namespace game {

void StringCompareSetFloat::describe(fsm::FieldVisitor& v) {
    v.field("stringVariable", &stringVariable, fsm::requiredVariable());
    v.field("compareTo", &compareTo, {.section = "String Switches"});
    v.field("setFloatValue", &setFloatValue, {.section = "String Switches"});
    v.field("Result", &Result);
}

void StringCompareSetFloat::reset() {
    stringVariable = fsm::StringVar();
    compareTo.assign(1, fsm::StringVar());
    setFloatValue.assign(1, fsm::FloatVar());
}

// Finishes only when an entry matched; otherwise it stays idle until the state is left.
void StringCompareSetFloat::enter() { DoStringSwitch(); }

void StringCompareSetFloat::DoStringSwitch() {
    if (detail::stringSwitch(stringVariable, compareTo, setFloatValue, Result)) finish();
}

}  // namespace game
