// The motion actions are registered under their editor categories and can be created with reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fsm/Registry.h"
#include "game/GameTypes.h"
#include "support/FieldLister.h"

// Looks each type up by name, then creates an instance and asks it for its own name and fields, so
// the registry entry and the class behind it are checked against each other.
TEST(MotionRegistration, CategoriesAndCreation) {
    fsm::TypeRegistry r;
    game::registerGameTypes(r);
    struct Case {
        const char* type;
        const char* category;
    };
    const std::vector<Case> cases = {
        {"RotateAdvanced", "Transform"},        {"SmoothLookAt2", "Transform"},
        {"GetTransformVelocity", "Transform"},  {"GetDirectionBetweenGameObjects", "Transform"},
        {"GetGameObjectScreenPosition", "Transform"}, {"TranslateAdvanced", "Transform"},
        {"Vector2SmoothDamp", "Vector2"},       {"Vector3AddAdvanced", "Vector3"},
        {"MovementDirection", ""},
    };
    for (const Case& c : cases) {
        const fsm::TypeInfo* t = r.find(c.type);
        // A null result ends the whole test here, before the dereferences below.
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_EQ(t->category, c.category) << c.type;
        EXPECT_EQ(t->kind, fsm::TypeKind::Action) << c.type;
        auto a = r.createAction(c.type);
        ASSERT_NE(a, nullptr) << c.type;
        // Catches a name registered with the factory of another action.
        EXPECT_STREQ(a->typeName(), c.type);
        testing_support::FieldLister l;
        a->describe(l);
        // Only the presence of fields is checked, not their names or order.
        EXPECT_FALSE(l.fields.empty()) << c.type;
    }
}
