// SaveKeySet writes a machine variable under a key with the variable's type, refuses kinds a key
// cannot hold and empty keys, and marks the cache unsaved.
#include <gtest/gtest.h>

#include "game/actions/SaveData/SaveKeySet.h"
#include "sdk/SaveData.h"
#include "support/Fixture.h"

using fsm::VarKind;
using testing_support::MachineFixture;

namespace {

// expected is spelled with its exact type, as that picks the alternative the cache must hold.
struct SetCase {
    const char* name;
    VarKind kind;
    fsm::Value value;
    sdk::SaveValue expected;
};

class SaveKeySetKinds : public ::testing::TestWithParam<SetCase> {};

// Each kind that can be saved goes through one run: the variable is set, the action writes it on
// entry, and the cache is read back directly instead of through SaveKeyGet.
TEST_P(SaveKeySetKinds, StoresTheVariablesValueWithItsType) {
    const SetCase& c = GetParam();
    MachineFixture f;
    f.var("v", c.kind).set(c.value);
    auto& a = f.add<game::SaveKeySet>();
    a.key = fsm::StringVar("k");
    a.value = fsm::AnyVar::named("v");
    f.begin();
    const sdk::SaveData& data = sdk::SaveData::of(f.world);
    ASSERT_TRUE(data.has("k"));
    // Comparing the variants checks the held type as well as the value, so an int saved as a float
    // would fail even with an equal number.
    EXPECT_EQ(*data.find("k"), c.expected);
    EXPECT_TRUE(data.unsaved());
    EXPECT_TRUE(a.finished());
    EXPECT_EQ(a.errorCheck(), "");
}

// An enum is saved as a plain int and its kind is not kept: enum value 2 is expected back as int
// 2.
INSTANTIATE_TEST_SUITE_P(Kinds, SaveKeySetKinds,
                         ::testing::Values(SetCase{"Bool", VarKind::Bool, true, true},
                                           SetCase{"Int", VarKind::Int, std::int32_t{-7}, std::int32_t{-7}},
                                           SetCase{"Enum", VarKind::Enum, std::int32_t{2}, std::int32_t{2}},
                                           SetCase{"Float", VarKind::Float, 2.5f, 2.5f},
                                           SetCase{"String", VarKind::String, std::string("Ada"), std::string("Ada")},
                                           SetCase{"Vector2", VarKind::Vector2, fsm::Vec2(1, 2), engine::Vec2(1, 2)},
                                           SetCase{"Vector3", VarKind::Vector3, fsm::Vec3(1, 2, 3),
                                                   engine::Vec3(1, 2, 3)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two names play different parts: which supplies the key text, coins, and the variable coins
// supplies the number.
TEST(SaveKeySet, KeyFromAStringVariableAndTheValueAtEnterTime) {
    MachineFixture f;
    f.var("which", VarKind::String).set(std::string("coins"));
    f.var("coins", VarKind::Int).set(std::int32_t{4});
    auto& a = f.add<game::SaveKeySet>();
    a.key = fsm::StringVar::named("which");
    a.value = fsm::AnyVar::named("coins");
    // The variable changes from 4 to 9 after the action was configured but before the machine
    // starts. Finding 9 shows that the value is read on entry, not when the action is bound to the
    // variable.
    f.value<std::int32_t>("coins") = 9;
    f.begin();
    EXPECT_EQ(std::get<std::int32_t>(*sdk::SaveData::of(f.world).find("coins")), 9);
}

// logged is only a part of the message that must appear, so it can leave out the tail.
struct RefusedCase {
    const char* name;
    VarKind kind;
    const char* key;
    const char* logged;
};

class SaveKeySetRefuses : public ::testing::TestWithParam<RefusedCase> {};

// A refusal must not hold up the state: the action logs its error, leaves the cache alone and
// still finishes.
TEST_P(SaveKeySetRefuses, WritesNothingAndLogsAnError) {
    const RefusedCase& c = GetParam();
    MachineFixture f;
    // The variable keeps its default value, because the refusal depends on its kind or on the key,
    // not on what it holds.
    f.var("v", c.kind);
    auto& a = f.add<game::SaveKeySet>();
    a.key = fsm::StringVar(c.key);
    a.value = fsm::AnyVar::named("v");
    f.begin();
    EXPECT_TRUE(sdk::SaveData::of(f.world).keys().empty());
    // A refused write must not mark the cache unsaved either, since nothing in it has changed.
    EXPECT_FALSE(sdk::SaveData::of(f.world).unsaved());
    EXPECT_TRUE(f.world.log().contains(c.logged));
    EXPECT_TRUE(a.finished());
}

// The first three cases use a valid key, so the kind alone causes the refusal. The last uses an
// int, which can be saved, so there the key alone does.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveKeySetRefuses,
    ::testing::Values(RefusedCase{"Color", VarKind::Color, "k", "a color variable can not be saved (key \"k\")"},
                      RefusedCase{"Object", VarKind::Object, "k", "a object variable can not be saved"},
                      RefusedCase{"Quaternion", VarKind::Quaternion, "k", "a quaternion variable can not be saved"},
                      RefusedCase{"EmptyKey", VarKind::Int, "", "SaveKeySet: no key given; nothing saved"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same limit is reported by errorCheck, prefixed with the field at fault. The test searches
// for that part, so other text around it is allowed.
TEST(SaveKeySet, ErrorCheckNamesAKindThatCannotBeSaved) {
    MachineFixture f;
    f.var("tint", VarKind::Color);
    auto& a = f.add<game::SaveKeySet>();
    a.key = fsm::StringVar("k");
    a.value = fsm::AnyVar::named("tint");
    f.begin();
    EXPECT_NE(a.errorCheck().find("value: a color variable can not be saved"), std::string::npos) << a.errorCheck();
}

// The key is filled first, so finding it unset shows that reset cleared it.
TEST(SaveKeySet, ResetLeavesKeyAndValueUnset) {
    game::SaveKeySet a;
    a.key = fsm::StringVar("x");
    a.reset();
    EXPECT_TRUE(a.key.isUnset());
    EXPECT_TRUE(a.value.isUnset());
}

}  // namespace
