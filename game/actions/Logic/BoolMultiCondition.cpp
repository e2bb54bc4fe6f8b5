/*
 * Compares two parallel lists of bools entry by entry, stores whether they all match and reports
 * changes of the outcome through events. enter and update both go through DoEvaluate, which sends
 * the event itself before its caller writes result. _lastResult carries the previous outcome from
 * one evaluation to the next.
 */
#include "game/actions/Logic/BoolMultiCondition.h"

#include <string>

namespace game {

void BoolMultiCondition::describe(fsm::FieldVisitor& v) {
    v.field("booleans", &booleans, {.mustNameVariable = true, .section = "Conditions"});
    v.field("conditions", &conditions, {.section = "Conditions"});
    v.field("passEvent", &passEvent);
    v.field("failEvent", &failEvent);
    v.field("result", &result, fsm::variableOnly());
    v.field("everyFrame", &everyFrame);
    v.field("debug", &debug);
}

void BoolMultiCondition::reset() {
    booleans.clear();
    conditions.clear();
    passEvent = fsm::EventRef();
    failEvent = fsm::EventRef();
    result = fsm::BoolVar();
    everyFrame = false;
    debug = false;
}

void BoolMultiCondition::enter() {
    // Forgetting the last outcome makes the first evaluation of each stay send its event, even if
    // the outcome is the same as in the stay before.
    _lastResult = -1;
    const bool passed = DoEvaluate();
    result.setValue(passed);
    if (!everyFrame) finish();
}

void BoolMultiCondition::update() { result.setValue(DoEvaluate()); }

bool BoolMultiCondition::DoEvaluate() {
    // Lists of different length end the action with a false result and no event. Two empty lists
    // are equal in length and pass.
    if (conditions.size() != booleans.size()) {
        world().log().error(
            "<color=red>BoolMultiCondition Action Fatal Error:</color> The number of <i>Booleans</i> and "
            "<i>Conditions</i> must be equal!");
        finish();
        return false;
    }
    for (std::size_t i = 0; i < booleans.size(); ++i) {
        if (booleans[i].value() == conditions[i].value()) continue;
        if (debug)
            world().log().info("Failure at bool <b>Element " + std::to_string(i) + ": (" + booleans[i].variableName() +
                               ")</b> against its pass condition of <b>" + (conditions[i].value() ? "True" : "False") +
                               ".</b>");
        // Only a change sends: the outcomes fail, fail, pass give one failEvent and then one
        // passEvent.
        if (_lastResult != 0) {
            _lastResult = 0;
            sendEvent(failEvent);
        }
        return false;
    }
    if (debug) world().log().info("All " + std::to_string(booleans.size()) + " boolean conditions passed.");
    if (_lastResult != 1) {
        _lastResult = 1;
        sendEvent(passEvent);
    }
    return true;
}

}  // namespace game
