// SaveKeyGet reads a key into a variable when the types fit (an int also fits a float) and sends
// foundEvent; a missing key or a type that does not fit leaves the variable and sends notFoundEvent.
#include <gtest/gtest.h>

#include "game/actions/SaveData/SaveKeyGet.h"
#include "sdk/SaveData.h"
#include "support/Fixture.h"

using fsm::VarKind;
using testing_support::MachineFixture;

namespace {

// A machine whose action reads one key into variable v, with a separate state behind each event.
// The state reached therefore shows which event was sent.
struct GetRun {
    MachineFixture f;
    // Both pointers refer to objects that belong to f, so they are good only as long as this run
    // exists.
    game::SaveKeyGet* a = nullptr;
    fsm::Variable* v = nullptr;

    // Only sets things up and doesn't start the machine. A test writes its key between
    // construction and f.begin(), because the action reads the cache on entry.
    GetRun(VarKind kind, fsm::Value start, const char* key = "k") {
        v = &f.var("v", kind);
        // The start value lets a test tell a variable that was left alone from one that was
        // overwritten.
        v->set(std::move(start));
        fsm::State& found = f.machine().addState("Found");
        fsm::State& missing = f.machine().addState("Missing");
        f.state->addTransition(f.machine().declareEvent("found"), &found);
        f.state->addTransition(f.machine().declareEvent("missing"), &missing);
        a = &f.add<game::SaveKeyGet>();
        a->key = fsm::StringVar(key);
        a->storeValue = fsm::AnyVar::named("v");
        a->foundEvent = fsm::EventRef("found");
        a->notFoundEvent = fsm::EventRef("missing");
    }
    std::string state() { return f.machine().activeStateName(); }
};

struct GetCase {
    const char* name;
    sdk::SaveValue saved;
    VarKind kind;
    fsm::Value start;
    bool fits;
    fsm::Value expected;  // when it fits
};

class SaveKeyGetKinds : public ::testing::TestWithParam<GetCase> {};

// For FloatIntoInt the cache holds 1.5 and the variable starts at 8: the run must end in Missing
// with the variable still 8 and one warning logged. When the value fits, no warning may appear.
TEST_P(SaveKeyGetKinds, WritesWhatFitsAndSendsTheMatchingEvent) {
    const GetCase& c = GetParam();
    GetRun r(c.kind, c.start);
    sdk::SaveData::of(r.f.world).set("k", c.saved);
    r.f.begin();
    EXPECT_EQ(r.state(), c.fits ? "Found" : "Missing");
    EXPECT_EQ(r.v->value(), c.fits ? c.expected : c.start);
    EXPECT_EQ(r.f.world.log().count(engine::LogLevel::Warning), c.fits ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveKeyGetKinds,
    ::testing::Values(
        GetCase{"Bool", true, VarKind::Bool, false, true, true},
        GetCase{"Int", std::int32_t{5}, VarKind::Int, std::int32_t{0}, true, std::int32_t{5}},
        GetCase{"IntIntoEnum", std::int32_t{1}, VarKind::Enum, std::int32_t{0}, true, std::int32_t{1}},
        GetCase{"IntIntoFloat", std::int32_t{5}, VarKind::Float, 0.0f, true, 5.0f},
        GetCase{"Float", 1.25f, VarKind::Float, 0.0f, true, 1.25f},
        GetCase{"String", std::string("Ada"), VarKind::String, std::string(), true, std::string("Ada")},
        GetCase{"Vector2", engine::Vec2(1, 2), VarKind::Vector2, fsm::Vec2(0, 0), true, fsm::Vec2(1, 2)},
        GetCase{"Vector3", engine::Vec3(1, 2, 3), VarKind::Vector3, fsm::Vec3(0, 0, 0), true, fsm::Vec3(1, 2, 3)},
        GetCase{"FloatIntoInt", 1.5f, VarKind::Int, std::int32_t{8}, false, {}},
        GetCase{"StringIntoFloat", std::string("5"), VarKind::Float, 3.0f, false, {}},
        GetCase{"Vector3IntoVector2", engine::Vec3(1, 2, 3), VarKind::Vector2, fsm::Vec2(9, 9), false, {}},
        GetCase{"BoolIntoInt", true, VarKind::Int, std::int32_t{8}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a type that doesn't fit, a missing key is an ordinary answer, so the log must stay
// completely empty.
TEST(SaveKeyGet, MissingKeyLeavesTheVariableAndSendsNotFound) {
    GetRun r(VarKind::Int, std::int32_t{42});
    r.f.begin();
    EXPECT_EQ(r.state(), "Missing");
    EXPECT_EQ(std::get<std::int32_t>(r.v->value()), 42);
    EXPECT_EQ(r.f.world.log().entries().size(), 0u);
    EXPECT_TRUE(r.a->finished());
}

// The cache is given a value under the same empty key, so the untouched 42 shows that the action
// refuses the key instead of merely finding nothing.
TEST(SaveKeyGet, EmptyKeyIsAnErrorAndNotFound) {
    GetRun r(VarKind::Int, std::int32_t{42}, "");
    sdk::SaveData::of(r.f.world).set("", std::int32_t{1});
    r.f.begin();
    EXPECT_EQ(r.state(), "Missing");
    EXPECT_EQ(std::get<std::int32_t>(r.v->value()), 42);
    EXPECT_TRUE(r.f.world.log().contains("SaveKeyGet: no key given"));
}

// Pins the wording, since the key, the saved type and the variable are what a user needs to find
// the mismatch.
TEST(SaveKeyGet, WarningNamesTheKeyTheTypeAndTheVariable) {
    GetRun r(VarKind::Int, std::int32_t{0});
    sdk::SaveData::of(r.f.world).set("k", std::string("x"));
    r.f.begin();
    EXPECT_TRUE(
        r.f.world.log().contains("SaveKeyGet: key \"k\" holds a string, which does not fit the int variable \"v\""));
}

}  // namespace
