// Holders: inline values, variables and none; binding to a machine's variables and its problems.
#include <gtest/gtest.h>

#include "support/Fixture.h"
#include "support/HolderProbe.h"

using testing_support::HolderProbe;
using testing_support::MachineFixture;

TEST(Holders, InlineVariableAndNoneReadAndWrite) {
    MachineFixture f;
    auto& a = f.add<HolderProbe>();
    auto& b = f.add<HolderProbe>();
    a.number = fsm::FloatVar(2.5f);
    a.count = fsm::IntVar::named("hits");
    b.count = fsm::IntVar::named("hits");
    a.output = fsm::FloatVar::none();
    b.output = fsm::FloatVar::none();
    f.var("hits", fsm::VarKind::Int);
    f.value<std::int32_t>("hits") = 4;
    f.begin();

    // Inline: reads and writes its own value.
    EXPECT_EQ(a.number.value(), 2.5f);
    a.number.setValue(3.0f);
    EXPECT_EQ(a.number.value(), 3.0f);
    // Variable: reads the variable; a write is seen at once by the machine and by other actions.
    EXPECT_EQ(a.count.value(), 4);
    a.count.setValue(9);
    EXPECT_EQ(f.value<std::int32_t>("hits"), 9);
    EXPECT_EQ(b.count.value(), 9);
    // None: reads its own stored value (zero until written); a write reaches nobody else.
    EXPECT_TRUE(a.output.isNone());
    EXPECT_EQ(a.output.value(), 0.0f);
    a.output.setValue(5.0f);
    EXPECT_EQ(a.output.value(), 5.0f);
    EXPECT_EQ(b.output.value(), 0.0f);
    EXPECT_EQ(f.machine().variables().all().size(), 1u);
}

TEST(Holders, UnsetBecomesNoneOnlyWhereTheFieldMustNameAVariable) {
    MachineFixture f;
    auto& a = f.add<HolderProbe>();
    f.begin();
    EXPECT_TRUE(a.number.isUnset());
    EXPECT_FALSE(a.number.isNone());
    EXPECT_EQ(a.number.value(), 0.0f);
    EXPECT_TRUE(a.output.isNone());
    EXPECT_TRUE(f.machine().bindErrors().empty());
}

TEST(Holders, BindingProblemsAreReported) {
    struct Case {
        const char* name;
        const char* variable;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"missing variable", "nope", "FSM/State/HolderProbe.number: no variable named 'nope'"},
        {"wrong kind", "flag", "FSM/State/HolderProbe.number: variable 'flag' is bool, not the kind this field takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineFixture f;
        auto& a = f.add<HolderProbe>();
        a.number = fsm::FloatVar::named(c.variable);
        f.var("flag", fsm::VarKind::Bool);
        f.begin();
        ASSERT_EQ(f.machine().bindErrors().size(), 1u);
        EXPECT_EQ(f.machine().bindErrors()[0], c.expected);
        EXPECT_TRUE(f.world.log().contains(c.expected));
        EXPECT_FALSE(a.number.bound());
        a.number.setValue(1.0f);  // a write to an unbound holder stays in the holder
        EXPECT_FALSE(f.value<bool>("flag"));
    }
}

TEST(Holders, LongVariableNamesBindLikeShortOnes) {
    MachineFixture f;
    auto& a = f.add<HolderProbe>();
    const std::string name = "aVariableNameLongerThanAnySmallStringBuffer";
    a.number = fsm::FloatVar::named(name);
    f.var(name, fsm::VarKind::Float);
    f.begin();
    a.number.setValue(1.5f);
    EXPECT_EQ(f.value<float>(name), 1.5f);
}
