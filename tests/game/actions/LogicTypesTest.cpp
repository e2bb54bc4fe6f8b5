// The logic, state-machine, time and clock actions: registered in their categories, with their
// fields in declaration order.
#include <gtest/gtest.h>

#include "game/GameTypes.h"

namespace {

// Collects field names in the order in which describe() reports them, ignoring the value reference
// and the metadata. Names are copied into strings, so they do not depend on the lifetime of the
// views passed in.
class Names : public fsm::FieldVisitor {
public:
    void field(std::string_view name, fsm::FieldRef, const fsm::FieldMeta&) override { names.emplace_back(name); }
    std::vector<std::string> names;
};

struct Case {
    const char* type;
    const char* category;
    // Both the spelling and the order count, since the whole list is compared at once.
    std::vector<std::string> fields;
};

TEST(LogicTypes, RegisteredWithFieldsInOrder) {
    fsm::TypeRegistry r;
    game::registerGameTypes(r);
    // An empty category is an expected value too: FloatToTime must be registered with "", not
    // merely lack an entry.
    const std::vector<Case> cases{
        {"BoolMultiCondition", "Logic",
         {"booleans", "conditions", "passEvent", "failEvent", "result", "everyFrame", "debug"}},
        {"FloatSwitchSetFloat", "Logic", {"floatVariable", "lessThan", "setFloatValue", "Result", "everyFrame"}},
        {"StringCompareSetFloat", "Logic", {"stringVariable", "compareTo", "setFloatValue", "Result"}},
        {"StringCompareSetSprite", "Logic", {"stringVariable", "compareTo", "setSpriteValue", "Result"}},
        {"SendEvents", "StateMachine",
         {"everyFrame", "updateType", "eventTarget", "gameObjects", "fsmComponents", "sendToChildren", "FSMName",
          "excludeSelf", "subFSMName", "sendEvent", "delay"}},
        {"SendEventByNameIfBool", "StateMachine", {"eventTarget", "sendEvent", "delay", "everyFrame", "IfBool"}},
        {"SetFsmBoolWithDelay", "StateMachine", {"gameObject", "fsmName", "variableName", "setValue", "delay"}},
        {"AddToFsmIntIfBool", "StateMachine",
         {"gameObject", "fsmName", "variableName", "add", "storeResult", "everyFrame", "IfBool"}},
        {"CountdownTimer", "Time", {"time", "stopOn", "finishEvent", "realTime", "storeValue"}},
        {"GetTimeSpanBetweenDates", "Time",
         {"getSpanInfo", "startDate", "endDate", "dateFormat", "storeValue", "everyFrame"}},
        {"FloatToTime", "", {"time", "timeString"}},
        {"FloatToTime2", "", {"time", "timeString"}},
    };
    for (const Case& c : cases) {
        const fsm::TypeInfo* t = r.find(c.type);
        // ASSERT is used because t is dereferenced next. It leaves the test function, so a missing
        // type also stops the cases after it from running.
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_EQ(t->category, c.category) << c.type;
        auto action = r.createAction(c.type);
        ASSERT_NE(action, nullptr) << c.type;
        // A new visitor for each type, because names only grows and would otherwise carry over the
        // previous action's fields.
        Names n;
        action->describe(n);
        // Adding, removing, renaming or moving a field in an action fails here until the table is
        // changed to match.
        EXPECT_EQ(n.names, c.fields) << c.type;
    }
}

}  // namespace
