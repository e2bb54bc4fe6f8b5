// Every action and component lists its fields in declaration order (the order scene files, the
// report and play --list show them). Which category each type is registered under is checked
// against its folder by RegisteredFoldersTest.
#include <gtest/gtest.h>

#include "support/FieldLister.h"
#include "support/GameRegistry.h"

namespace {

using testing_support::gameRegistry;

// The type name has to match the registered one exactly, since it is the key passed to
// createAction.
struct Expected {
    const char* type;
    std::vector<std::string> fields;
};

// The expected names are spelled as the fields are registered, including their case: "IfBool",
// "Result" and "LayerIgnore" sit beside names that start in lower case. Renaming or reordering a
// field in an action means changing its row here too.
TEST(DescribedFields, ActionsInDeclarationOrder) {
    const std::vector<Expected> expected = {
        {"FindClosest2",
         {"gameObject", "withTag", "ignoreOwner", "mustBeVisible", "storeObject", "storeDistance", "everyFrame",
          "LayerIgnore"}},
        {"ActivateGameObjectIfBool", {"gameObject", "activate", "recursive", "resetOnExit", "everyFrame", "IfBool"}},
        {"ActivateChildren", {"gameObject", "activate", "recursiveDepth", "resetOnExit"}},
        {"ActivateGameObjectChildByName",
         {"gameObject", "names", "activate", "recursive", "resetOnExit", "everyFrame"}},
        {"GetChildCountAdvanced",
         {"everyFrame", "updateType", "gameObject", "storeResult", "getActive", "activeType", "recursive"}},
        {"GetOverlapSphere",
         {"owner", "fromPosition", "array", "includeOwner", "layerMask", "onFoundGameObject", "drawGizmo", "radius"}},
        {"ClosestPointOnBounds", {"triggerObject", "hitObject", "closestPoint"}},
        {"ControllerIsGroundedIfBool",
         {"gameObject", "trueEvent", "falseEvent", "storeResult", "everyFrame", "IfBool"}},
        {"ArrayGetMinMax",
         {"array", "maximumValue", "maximumValueIndex", "minimumValue", "minimumValueIndex", "everyFrame",
          "indexOutOfRange"}},
        {"BoolMultiCondition", {"booleans", "conditions", "passEvent", "failEvent", "result", "everyFrame", "debug"}},
        {"FloatSwitchSetFloat", {"floatVariable", "lessThan", "setFloatValue", "Result", "everyFrame"}},
        {"StringCompareSetFloat", {"stringVariable", "compareTo", "setFloatValue", "Result"}},
        {"StringCompareSetSprite", {"stringVariable", "compareTo", "setSpriteValue", "Result"}},
        {"SendEvents",
         {"everyFrame", "updateType", "eventTarget", "gameObjects", "fsmComponents", "sendToChildren", "FSMName",
          "excludeSelf", "subFSMName", "sendEvent", "delay"}},
        {"SendEventByNameIfBool", {"eventTarget", "sendEvent", "delay", "everyFrame", "IfBool"}},
        {"SetFsmBoolWithDelay", {"gameObject", "fsmName", "variableName", "setValue", "delay"}},
        {"AddToFsmIntIfBool", {"gameObject", "fsmName", "variableName", "add", "storeResult", "everyFrame", "IfBool"}},
        {"CountdownTimer", {"time", "stopOn", "finishEvent", "realTime", "storeValue"}},
        {"GetTimeSpanBetweenDates", {"getSpanInfo", "startDate", "endDate", "dateFormat", "storeValue", "everyFrame"}},
        {"FloatToTime", {"time", "timeString"}},
        {"FloatToTime2", {"time", "timeString"}},
    };
    for (const Expected& e : expected) {
        // One test body covers the whole table, so the trace puts the type name into the failure
        // message.
        SCOPED_TRACE(e.type);
        auto action = gameRegistry().createAction(e.type);
        // An assertion, not an expectation, because the next line dereferences the pointer. It
        // ends the test, so rows after an unregistered type are not checked in that run.
        ASSERT_NE(action, nullptr);
        // Vector equality covers order and length as well as names: {"timeString", "time"} for
        // FloatToTime would fail, and so would a third field.
        EXPECT_EQ(testing_support::describeFields(*action).names(), e.fields);
    }
}

TEST(DescribedFields, EngineComponentsForScenesWithTheirOperations) {
    const fsm::TypeRegistry& r = gameRegistry();
    struct Comp {
        const char* type;
        std::vector<std::string> fields;
        std::vector<std::string> operations;
    };
    // The empty last list is a check of its own: an operation newly registered for a MeshRenderer
    // or a collider fails here until it is added to the row.
    const std::vector<Comp> comps = {
        {"MeshRenderer", {"center", "size"}, {}},
        {"SphereCollider", {"isTrigger", "center", "radius"}, {}},
        {"BoxCollider", {"isTrigger", "center", "size"}, {}},
        {"CharacterController", {"isTrigger", "center", "radius", "height", "skinWidth"}, {"Move"}},
    };
    engine::World w;
    // One object collects the four components in turn; it belongs to the world, so nothing is
    // deleted here.
    auto* o = w.createObject("O");
    for (const Comp& c : comps) {
        SCOPED_TRACE(c.type);
        const fsm::TypeInfo* t = r.find(c.type);
        ASSERT_NE(t, nullptr);
        // The kind is compared before addTo, which is used here to put the type on a scene object
        // as a component.
        EXPECT_EQ(t->kind, fsm::TypeKind::Component);
        engine::Component* comp = t->addTo(*o);
        // A new lister for each type, so the names gathered start empty and don't include those of
        // the previous component.
        testing_support::FieldLister fields;
        t->describe(*comp, fields);
        EXPECT_EQ(fields.names(), c.fields);
        std::vector<std::string> ops;
        // The names are copied in registration order, so the comparison below fixes the order of
        // operations too.
        for (const auto& op : t->operations) ops.push_back(op.name);
        EXPECT_EQ(ops, c.operations);
    }
}

}  // namespace
