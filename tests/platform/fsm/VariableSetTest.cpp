// A machine's variables keep their addresses however many are added later, are found by name and
// listed in the order they were added; those reserved together sit side by side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fsm/Variables.h"

namespace {

TEST(VariableSet, AddressesStayAndReservedOnesSitTogether) {
    struct Case {
        const char* what;
        std::size_t reserved;  // reserved before the first add (0: none)
        int count;
    };
    const std::vector<Case> cases = {
        {"a few, no reserve", 0, 3},
        {"many, no reserve", 0, 100},
        {"exactly the reserve", 10, 10},
        {"past the reserve", 10, 37},
        {"one reserved, more added", 1, 9},
        {"as many as are searched along the list", 0, 16},
        {"one more: looked up by index", 0, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fsm::VariableSet vars;
        if (c.reserved) vars.reserve(c.reserved);
        std::vector<fsm::Variable*> made;
        for (int i = 0; i < c.count; ++i) {
            fsm::Variable* v = vars.add("v" + std::to_string(i), fsm::VarKind::Float);
            ASSERT_NE(v, nullptr);
            *v->storage<float>() = static_cast<float>(i);
            made.push_back(v);
        }
        EXPECT_EQ(vars.add("v0", fsm::VarKind::Int), nullptr) << "a taken name";
        EXPECT_EQ(vars.add("v" + std::to_string(c.count - 1), fsm::VarKind::Int), nullptr) << "the last name";
        EXPECT_EQ(vars.find("v" + std::to_string(c.count)), nullptr) << "a name never added";
        EXPECT_EQ(vars.find("v1", fsm::VarKind::Int), nullptr) << "a name of another kind";
        ASSERT_EQ(vars.all().size(), made.size());
        for (int i = 0; i < c.count; ++i) {
            const std::string name = "v" + std::to_string(i);
            EXPECT_EQ(vars.all()[static_cast<std::size_t>(i)], made[static_cast<std::size_t>(i)]);
            EXPECT_EQ(vars.find(name), made[static_cast<std::size_t>(i)]);
            EXPECT_EQ(made[static_cast<std::size_t>(i)]->name(), name);
            EXPECT_EQ(*made[static_cast<std::size_t>(i)]->storage<float>(), static_cast<float>(i));
        }
        for (std::size_t i = 1; i < c.reserved && i < made.size(); ++i) EXPECT_EQ(made[i], made[i - 1] + 1);
    }
}

}  // namespace
