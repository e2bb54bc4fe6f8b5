// GetAxisAdvanced: one reading, scaled, negated and stored, once or every frame.
#include "game/actions/Input/GetAxisAdvanced.h"

#include <gtest/gtest.h>

#include "support/FieldLister.h"
#include "support/Fixture.h"

using game::GetAxisAdvanced;
using testing_support::MachineFixture;

namespace {

// One row of readings and settings with the value the action must store. When written is false,
// expected is ignored and the output must keep its starting value.
struct Case {
    const char* name;
    const char* axisName;  // nullptr: none holder
    bool mobile;
    bool getRaw;
    // A holder rather than a float, so that a row can pass none. Plain numbers convert to it.
    fsm::FloatVar multiplier;
    bool invert;
    float smooth, raw, mobileReading;
    bool written;
    float expected;
};

}  // namespace

// Runs each row on enter and again on update, which works because everyFrame is on after reset.
TEST(GetAxisAdvanced, DoGetAxis) {
    // Raw readings snap to -1, 0 or 1 before scaling: 0.15 gives 0 and -0.16 gives -1, so the
    // limit lies between those sizes. Raw 0.5 becomes 1, times 3 is 3, and invert makes it -3.
    // Mobile readings skip the snap even with getRaw on, so 0.1 times 2 is 0.2.
    const std::vector<Case> cases = {
        {"smoothed reading", "Fire", false, false, 1.0f, false, 0.4f, 1, 0, true, 0.4f},
        {"raw 0.5 snaps to 1, times 3, inverted", "Fire", false, true, 3.0f, true, 0.2f, 0.5f, 0, true, -3.0f},
        {"raw 0.15 snaps to 0", "Fire", false, true, 1.0f, false, 0.9f, 0.15f, 0, true, 0.0f},
        {"raw -0.16 snaps to -1", "Fire", false, true, 2.0f, false, 0.9f, -0.16f, 0, true, -2.0f},
        {"mobile reading, not snapped", "Fire", true, true, 2.0f, false, 0.9f, 0.9f, 0.1f, true, 0.2f},
        {"none multiplier leaves the reading unscaled", "Fire", false, false, fsm::FloatVar::none(), false, 0.4f, 0, 0,
         true, 0.4f},
        {"empty axis name stores nothing", "", false, false, 1.0f, false, 0.4f, 1, 0, false, 0},
        {"empty axis name stores nothing, mobile too", "", true, false, 1.0f, false, 0.4f, 1, 0.5f, false, 0},
        {"none axis name stores nothing", nullptr, true, false, 1.0f, false, 0.4f, 1, 0.5f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineFixture f;
        auto& a = f.add<GetAxisAdvanced>();
        a.axisName = c.axisName ? fsm::StringVar(std::string(c.axisName)) : fsm::StringVar::none();
        a.mobileInputActive = fsm::BoolVar(c.mobile);
        a.getRaw = fsm::BoolVar(c.getRaw);
        a.multiplier = c.multiplier;
        a.invert = fsm::BoolVar(c.invert);
        a.axisMobile = fsm::FloatVar(c.mobileReading);
        a.store = fsm::FloatVar::named("out");
        f.var("out", fsm::VarKind::Float);
        // A starting value that no row produces, so an action that writes 0 is told from one that
        // writes nothing.
        f.value<float>("out") = 42.0f;
        f.world.input().setAxis("Fire", c.smooth, c.raw);
        f.begin();
        // Exact comparison works because these products are exact in float: doubling 0.1f gives
        // 0.2f, and snapped readings are whole numbers.
        EXPECT_EQ(f.value<float>("out"), c.written ? c.expected : 42.0f) << "after enter";
        f.frame();
        // The second pass must start from the reading again. Scaling the stored value would turn
        // -3 into 9.
        EXPECT_EQ(f.value<float>("out"), c.written ? c.expected : 42.0f) << "after update";
    }
}

// The axis moves from 0.4 to 0.8 after enter. With everyFrame on the output follows, and with it
// off the action has already finished and 0.4 stays.
TEST(GetAxisAdvanced, EveryFrameOrOnce) {
    struct EveryCase {
        bool everyFrame;
        float afterChange;
        bool finished;
    };
    for (const EveryCase& c : std::vector<EveryCase>{{true, 0.8f, false}, {false, 0.4f, true}}) {
        SCOPED_TRACE(c.everyFrame);
        MachineFixture f;
        auto& a = f.add<GetAxisAdvanced>();
        a.axisName = fsm::StringVar(std::string("Fire"));
        a.everyFrame = c.everyFrame;
        a.store = fsm::FloatVar::named("out");
        f.var("out", fsm::VarKind::Float);
        f.world.input().setAxis("Fire", 0.4f);
        f.begin();
        EXPECT_EQ(f.value<float>("out"), 0.4f);  // enter does the work
        f.world.input().setAxis("Fire", 0.8f);
        f.frame();
        EXPECT_EQ(f.value<float>("out"), c.afterChange);
        EXPECT_EQ(a.finished(), c.finished);
    }
}

// The name comes from a variable, so the action must notice when it changes and switch axes
// without a new enter.
TEST(GetAxisAdvanced, AnAxisNameInAVariableIsFollowedWhenItChanges) {
    MachineFixture f;
    auto& a = f.add<GetAxisAdvanced>();
    a.axisName = fsm::StringVar::named("axis");
    a.store = fsm::FloatVar::named("out");
    // The holders above may name variables that do not exist yet, as long as these are declared
    // before begin().
    f.var("axis", fsm::VarKind::String);
    f.var("out", fsm::VarKind::Float);
    f.value<std::string>("axis") = "Fire";
    f.world.input().setAxis("Fire", 0.4f);
    f.world.input().setAxis("Jump", -0.6f);
    f.begin();
    EXPECT_EQ(f.value<float>("out"), 0.4f);
    // Jump appears twice to cover a frame without a change, Fire checks the way back, and Look has
    // no reading yet and gives 0.
    const std::vector<std::pair<const char*, float>> frames = {
        {"Jump", -0.6f}, {"Jump", -0.6f}, {"Fire", 0.4f}, {"Look", 0.0f}};
    for (const auto& [name, expected] : frames) {
        f.value<std::string>("axis") = name;
        f.frame();
        EXPECT_EQ(f.value<float>("out"), expected) << name;
    }
    // The 0 read for an axis that was not set must not stick, so a later reading has to reach the
    // action without another change of name.
    f.world.input().setAxis("Look", 0.9f);  // set after the action bound it
    f.frame();
    EXPECT_EQ(f.value<float>("out"), 0.9f);
}

// Works on an action outside any machine, since listing fields and reset() need no binding.
TEST(GetAxisAdvanced, FieldsResetAndMarkings) {
    GetAxisAdvanced a;
    const auto l = testing_support::describeFields(a);
    EXPECT_EQ(l.names(), (std::vector<std::string>{"axisName", "axisMobile", "multiplier", "invert", "store", "getRaw",
                                                   "mobileInputActive", "everyFrame"}));
    EXPECT_TRUE(l.find("axisName")->required);
    EXPECT_TRUE(l.find("store")->required);
    EXPECT_TRUE(l.find("store")->mustNameVariable);

    // Gives fields values that differ from their defaults, so that the checks after reset()
    // separate the ones it restores from the ones it leaves alone: axisMobile, getRaw and
    // mobileInputActive.
    a.axisName = fsm::StringVar(std::string("Jump"));
    a.axisMobile = fsm::FloatVar::named("m");
    a.invert = fsm::BoolVar(true);
    a.store = fsm::FloatVar::named("s");
    a.getRaw = fsm::BoolVar(true);
    a.mobileInputActive = fsm::BoolVar::named("mob");
    a.everyFrame = false;
    a.reset();
    EXPECT_EQ(a.axisName.mode(), fsm::HolderMode::Inline);
    EXPECT_EQ(a.axisName.value(), "");
    EXPECT_EQ(a.axisMobile.variableName(), "m");
    EXPECT_EQ(a.multiplier.value(), 1.0f);
    // Unset is a state of its own, apart from an inline false, though reading it also gives false.
    EXPECT_TRUE(a.invert.isUnset());
    EXPECT_FALSE(a.invert.value());
    EXPECT_TRUE(a.store.isUnset());
    EXPECT_TRUE(a.getRaw.value());
    EXPECT_EQ(a.mobileInputActive.variableName(), "mob");
    EXPECT_TRUE(a.everyFrame);
}
