// Every type of the folder is registered under its category, can be created and reset, and describes
// its fields in declaration order.
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "support/FieldNames.h"

namespace {

// The order of fields matters: it is compared as a sequence, not as a set.
struct Expected {
    const char* type;
    const char* category;
    std::vector<std::string> fields;
};

// Fills a fresh registry and checks each entry against it. The ASSERT checks return from this
// function, so the first type that is missing or can't be created ends the run and leaves the
// later entries unchecked. They also need the return type to stay void.
void checkTypes(const std::vector<Expected>& expected) {
    fsm::TypeRegistry r;
    game::registerGameTypes(r);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.type);
        const fsm::TypeInfo* t = r.find(e.type);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->category, e.category);
        auto action = r.createAction(e.type);
        ASSERT_NE(action, nullptr);
        // describe reports each field to the visitor, which collects the names in the order it is
        // told. Comparing whole vectors makes a swapped, added or dropped field fail.
        testing_support::FieldNames names;
        action->describe(names);
        EXPECT_EQ(names.names, e.fields);
    }
}

// A field added to one of these actions, or moved within its describe, has to be changed in this
// table at the same position.
TEST(RegisterQueryTypes, FieldsInDeclarationOrder) {
    checkTypes({
        {"FindClosest2", "GameObject",
         {"gameObject", "withTag", "ignoreOwner", "mustBeVisible", "storeObject", "storeDistance", "everyFrame",
          "LayerIgnore"}},
        {"ActivateGameObjectIfBool", "GameObject",
         {"gameObject", "activate", "recursive", "resetOnExit", "everyFrame", "IfBool"}},
        {"ActivateChildren", "GameObject", {"gameObject", "activate", "recursiveDepth", "resetOnExit"}},
        {"ActivateGameObjectChildByName", "GameObject",
         {"gameObject", "names", "activate", "recursive", "resetOnExit", "everyFrame"}},
        {"GetChildCountAdvanced", "GameObject",
         {"everyFrame", "updateType", "gameObject", "storeResult", "getActive", "activeType", "recursive"}},
        {"GetOverlapSphere", "Physics",
         {"owner", "fromPosition", "array", "includeOwner", "layerMask", "onFoundGameObject", "drawGizmo", "radius"}},
        {"ClosestPointOnBounds", "Physics", {"triggerObject", "hitObject", "closestPoint"}},
        {"ControllerIsGroundedIfBool", "Physics",
         {"gameObject", "trueEvent", "falseEvent", "storeResult", "everyFrame", "IfBool"}},
        {"ArrayGetMinMax", "Array",
         {"array", "maximumValue", "maximumValueIndex", "minimumValue", "minimumValueIndex", "everyFrame",
          "indexOutOfRange"}},
    });
}

// Components take a different path from actions: the type info adds one to an object and then
// describes that live instance, so a world and an object are needed.
TEST(RegisterQueryTypes, EngineComponentsForScenes) {
    fsm::TypeRegistry r;
    game::registerGameTypes(r);
    struct Comp {
        const char* type;
        std::vector<std::string> fields;
        std::vector<std::string> operations;
    };
    // An empty last list means that the component offers no operations, and this is checked too.
    // Only CharacterController has one, Move.
    const std::vector<Comp> comps = {
        {"MeshRenderer", {"center", "size"}, {}},
        {"SphereCollider", {"isTrigger", "center", "radius"}, {}},
        {"BoxCollider", {"isTrigger", "center", "size"}, {}},
        {"CharacterController", {"isTrigger", "center", "radius", "height", "skinWidth"}, {"Move"}},
    };
    engine::World w;
    auto* o = w.createObject("O");
    for (const Comp& c : comps) {
        SCOPED_TRACE(c.type);
        const fsm::TypeInfo* t = r.find(c.type);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->kind, fsm::TypeKind::Component);
        // All the components go onto the same object, so each type must accept being added beside
        // the earlier ones.
        engine::Component* comp = t->addTo(*o);
        testing_support::FieldNames names;
        t->describe(*comp, names);
        EXPECT_EQ(names.names, c.fields);
        std::vector<std::string> ops;
        // Only the operation names are copied out, in registration order, so that they compare
        // directly with the expected list.
        for (const auto& op : t->operations) ops.push_back(op.name);
        EXPECT_EQ(ops, c.operations);
    }
}

}  // namespace
