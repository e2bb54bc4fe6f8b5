// GetAxisVectorAdvanced: basis table, readings, snapping, mobile readings, outputs and reset.
#include "game/actions/Input/GetAxisVectorAdvanced.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <type_traits>

#include "game/GameTypes.h"
#include "game/actions/Input/GetAxisVectorAdvancedIfBool.h"
#include "support/FieldLister.h"
#include "support/Fixture.h"

using game::GetAxisVectorAdvanced;
using testing_support::MachineFixture;
using Plane = GetAxisVectorAdvanced::AxisPlane;
using engine::Vec3;

namespace {

// Room for rounding in the rotated axes, where a right angle seldom gives an exact 0 or 1.
constexpr float kTol = 1e-4f;

// Compares by component and carries on after a mismatch, so one run reports all three. Failures
// point into this helper, and the caller's SCOPED_TRACE tells which row they belong to.
void expectVec(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, kTol);
    EXPECT_NEAR(got.y, want.y, kTol);
    EXPECT_NEAR(got.z, want.z, kTol);
}

// One row for both vector actions. Each axis has a smoothed and a raw reading, and getRaw picks
// which pair counts, so the unused pair often holds values that would give a different result.
struct VectorCase {
    const char* name;
    Plane plane;
    // Without a value relativeTo stays as it was and the world axes are used.
    std::optional<Vec3> relativeEuler;  // relativeTo holds an object with this rotation
    float hSmooth, hRaw, vSmooth, vRaw;
    bool getRaw;
    float multiplier;
    Vec3 expected;
};

// Forward is flattened and brought back to length 1, so a vertical reading of 1 times 5 gives 5
// along X and not 3.54. Looking straight up or down leaves nothing to normalise, and the result is
// zero instead of NaN. With a roll of 90 the right axis points up, so 1 and 0.5 add to 1.5 on Y.
// Planes outside 0..2 give zero. Raw 0.5 snaps to 1 before the multiplier 4, giving 4 and not 2.
const std::vector<VectorCase> kVectorCases = {
    {"XZ world axes", Plane::XZ, std::nullopt, 1, 0, 0.5f, 0, false, 2, {2, 0, 1}},
    {"XY: horizontal along X, vertical along Y",
     Plane::XY,
     std::nullopt,
     0.25f,
     0,
     0.5f,
     0,
     false,
     1,
     {0.25f, 0.5f, 0}},
    {"YZ: horizontal along Z, vertical along Y",
     Plane::YZ,
     std::nullopt,
     0.25f,
     0,
     0.5f,
     0,
     false,
     1,
     {0, 0.5f, 0.25f}},
    // Forward (0.7071, -0.7071, 0) flattens to (1, 0, 0); right becomes (0, 0, -1).
    {"XZ relative, tilted forward, vertical", Plane::XZ, Vec3(45, 90, 0), 0, 0, 1, 0, false, 5, {5, 0, 0}},
    {"XZ relative, tilted forward, horizontal", Plane::XZ, Vec3(45, 90, 0), 1, 0, 0, 0, false, 2, {0, 0, -2}},
    {"XZ relative, forward straight up", Plane::XZ, Vec3(-90, 0, 0), 1, 0, 1, 0, false, 3, {0, 0, 0}},
    {"XZ relative, forward straight down", Plane::XZ, Vec3(90, 0, 0), 1, 0, 1, 0, false, 3, {0, 0, 0}},
    // Roll 90 about Z turns the right axis to (0, 1, 0); forward is world up.
    {"XY relative: object's right, world up", Plane::XY, Vec3(0, 0, 90), 1, 0, 0.5f, 0, false, 1, {0, 1.5f, 0}},
    {"YZ relative: object's right, world up", Plane::YZ, Vec3(0, 90, 0), 1, 0, 0, 0, false, 1, {0, 0, -1}},
    {"plane outside 0..2", static_cast<Plane>(3), std::nullopt, 1, 1, 1, 1, false, 1, {0, 0, 0}},
    {"negative plane relative", static_cast<Plane>(-1), Vec3(0, 30, 0), 1, 1, 1, 1, false, 1, {0, 0, 0}},
    {"smoothed when getRaw is off", Plane::XZ, std::nullopt, 0.3f, 1, -0.2f, -1, false, 1, {0.3f, 0, -0.2f}},
    {"raw 0.15 snaps to 0, 0.16 to 1", Plane::XZ, std::nullopt, 0.9f, 0.15f, 0.9f, 0.16f, true, 1, {0, 0, 1}},
    {"raw -0.15 snaps to 0, -0.16 to -1", Plane::XZ, std::nullopt, 0.9f, -0.15f, 0.9f, -0.16f, true, 1, {0, 0, -1}},
    {"snap happens before the multiplier", Plane::XZ, std::nullopt, 0, 0.5f, 0, -0.9f, true, 4, {4, 0, -4}},
};

}  // namespace

namespace {
// Runs the table on either action; the gate of the IfBool action is closed, which must not matter
// with engine axes.
template <class A>
void runVectorCases() {
    for (const VectorCase& c : kVectorCases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so no axis reading or camera carries over.
        MachineFixture f;
        auto& a = f.add<A>();
        // The two actions have separate enum types, so the plane crosses over by its number. That
        // also carries the invalid values 3 and -1 through.
        a.mapToPlane = static_cast<typename A::AxisPlane>(c.plane);
        a.multiplier = fsm::FloatVar(c.multiplier);
        a.getRaw = fsm::BoolVar(c.getRaw);
        // IfBool exists in only one of the two actions. The branch is discarded at compile time
        // for the other, where naming the member would not build.
        if constexpr (std::is_same_v<A, game::GetAxisVectorAdvancedIfBool>) a.IfBool = fsm::BoolVar(false);
        if (c.relativeEuler) {
            engine::SceneObject* cam = f.object("Camera");
            cam->transform().setEulerAngles(*c.relativeEuler);
            // Holds the object directly instead of through a variable. Its rotation was set just
            // before, so the first update already sees it.
            a.relativeTo = fsm::ObjectVar(fsm::ObjectRef(cam));
        }
        a.storeVector = fsm::Vector3Var::named("move");
        a.storeMagnitude = fsm::FloatVar::named("speed");
        f.var("move", fsm::VarKind::Vector3);
        f.var("speed", fsm::VarKind::Float);
        f.world.input().setAxis("Horizontal", c.hSmooth, c.hRaw);
        f.world.input().setAxis("Vertical", c.vSmooth, c.vRaw);
        f.begin();
        // The output is written on update and not on enter, so begin() alone would leave it at
        // zero.
        f.frame();
        expectVec(f.value<Vec3>("move"), c.expected);
        // The magnitude is that of the finished vector, multiplier included: (2, 0, 1) gives about
        // 2.236. It is not limited to 1.
        EXPECT_NEAR(f.value<float>("speed"), glm::length(c.expected), kTol);
    }
}
}  // namespace

TEST(GetAxisVectorAdvanced, BasisReadingsAndSnapping) { runVectorCases<GetAxisVectorAdvanced>(); }

TEST(GetAxisVectorAdvancedIfBool, BasisReadingsAndSnappingWithTheGateClosed) {
    runVectorCases<game::GetAxisVectorAdvancedIfBool>();
}

// The enums are distinct types but must number their members alike, because the shared table
// converts between them by value.
TEST(GetAxisVectorAdvanced, EachVectorActionDeclaresItsOwnAxisPlane) {
    static_assert(!std::is_same_v<GetAxisVectorAdvanced::AxisPlane, game::GetAxisVectorAdvancedIfBool::AxisPlane>);
    for (const fsm::EnumInfo* info :
         {&GetAxisVectorAdvanced::kAxisPlaneInfo, &game::GetAxisVectorAdvancedIfBool::kAxisPlaneInfo}) {
        EXPECT_STREQ(info->name, "AxisPlane");
        ASSERT_EQ(info->members.size(), 3u);
        // Starts at a number no member has, so a failed lookup cannot pass for XZ, which is 0.
        std::int32_t v = -1;
        EXPECT_TRUE(info->valueOf("XZ", v));
        EXPECT_EQ(v, 0);
        EXPECT_TRUE(info->valueOf("XY", v));
        EXPECT_EQ(v, 1);
        EXPECT_TRUE(info->valueOf("YZ", v));
        EXPECT_EQ(v, 2);
    }
    // The same size as the 32-bit integer that valueOf fills in.
    static_assert(sizeof(GetAxisVectorAdvanced::AxisPlane) == 4);
}

// Checks the engine's rotation convention apart from the action. The pitch of 45 tips forward
// downwards and the yaw of 90 turns it from +Z to +X. If this test fails together with the tilted
// rows, look at the transform first.
TEST(GetAxisVectorAdvanced, TiltedForwardPreconditionHolds) {
    // The table's tilted camera really looks along (0.7071, -0.7071, 0).
    MachineFixture f;
    engine::SceneObject* cam = f.object("Camera");
    cam->transform().setEulerAngles(Vec3(45, 90, 0));
    expectVec(cam->transform().forward(), Vec3(0.70710678f, -0.70710678f, 0));
}

// One choice of source for the readings. The mobile values go into variables, and the engine axes
// are the same in all rows.
struct ReadingCase {
    const char* name;
    bool mobile;
    bool getRaw;
    const char* horizontalName;  // nullptr: none holder
    float hMobile, vMobile;
    Vec3 expected;
};

// The engine gives 0.5 and 0.25 smoothed and 1 raw, the sticks give other values, so the result
// shows which source was read. In the mobile row snapping would turn 0.1 and -0.05 into 0, and
// reading the engine would give 1.
TEST(GetAxisVectorAdvanced, ReadingSources) {
    const std::vector<ReadingCase> cases = {
        {"mobile readings taken as they are, even with getRaw",
         true,
         true,
         "Horizontal",
         0.1f,
         -0.05f,
         {0.1f, 0, -0.05f}},
        {"engine axes while mobile is off", false, false, "Horizontal", 0.7f, 0.7f, {0.5f, 0, 0.25f}},
        {"empty horizontal name reads 0", false, false, "", 0, 0, {0, 0, 0.25f}},
        {"none horizontal name reads 0", false, false, nullptr, 0, 0, {0, 0, 0.25f}},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        MachineFixture f;
        auto& a = f.add<GetAxisVectorAdvanced>();
        a.mobileInputActive = fsm::BoolVar(c.mobile);
        a.getRaw = fsm::BoolVar(c.getRaw);
        // An empty name and a none holder must both silence that one axis while the vertical
        // reading still arrives.
        a.horizontalAxis = c.horizontalName ? fsm::StringVar(std::string(c.horizontalName)) : fsm::StringVar::none();
        a.horizontalAxisMobile = fsm::FloatVar::named("stickX");
        a.verticalAxisMobile = fsm::FloatVar::named("stickY");
        a.storeVector = fsm::Vector3Var::named("move");
        f.var("move", fsm::VarKind::Vector3);
        f.var("stickX", fsm::VarKind::Float);
        f.var("stickY", fsm::VarKind::Float);
        f.world.input().setAxis("Horizontal", 0.5f, 1.0f);
        f.world.input().setAxis("Vertical", 0.25f, 1.0f);
        f.begin();
        // Filled after begin(), so the action has to read the stick variables during the frame.
        // Values taken on enter would be zero.
        f.value<float>("stickX") = c.hMobile;
        f.value<float>("stickY") = c.vMobile;
        f.frame();
        expectVec(f.value<Vec3>("move"), c.expected);
    }
}

// A none multiplier counts as 0 here and wipes out the vector. GetAxisAdvanced differs: there a
// none multiplier leaves the reading unscaled.
TEST(GetAxisVectorAdvanced, NoneMultiplierScalesByItsOwnValue) {
    MachineFixture f;
    auto& a = f.add<GetAxisVectorAdvanced>();
    a.multiplier = fsm::FloatVar::none();  // reads its own zero value
    a.storeVector = fsm::Vector3Var::named("move");
    f.var("move", fsm::VarKind::Vector3);
    // Starts away from zero, so the zero checked below must have been written by the action.
    f.value<Vec3>("move") = Vec3(9);
    f.world.input().setAxis("Horizontal", 1.0f);
    f.begin();
    f.frame();
    expectVec(f.value<Vec3>("move"), Vec3(0));
}

// The action runs until its state is left and does nothing on enter. Its output follows the axis
// from frame to frame.
TEST(GetAxisVectorAdvanced, UpdateOnlyEveryFrameAndNeverFinishes) {
    MachineFixture f;
    fsm::State& done = f.machine().addState("Done");
    // Gives a finish event somewhere to go. If the action ever finished, the machine would move to
    // Done and the last check would fail.
    f.state->addTransition(fsm::events(f.world).finished(), &done);
    auto& a = f.add<GetAxisVectorAdvanced>();
    a.storeVector = fsm::Vector3Var::named("move");
    f.var("move", fsm::VarKind::Vector3);
    f.world.input().setAxis("Horizontal", 1.0f);
    f.begin();
    // Nothing happens on enter.
    expectVec(f.value<Vec3>("move"), Vec3(0));
    f.frame();
    expectVec(f.value<Vec3>("move"), Vec3(1, 0, 0));
    f.world.input().setAxis("Horizontal", -0.5f);
    f.frame();
    expectVec(f.value<Vec3>("move"), Vec3(-0.5f, 0, 0));
    EXPECT_FALSE(a.finished());
    EXPECT_EQ(f.machine().activeStateName(), "State");
}

// The holder keeps its reference after the object is gone, so the action must test whether the
// object still lives on each update. With the camera, forward is +X and a vertical reading of 1
// gives (1, 0, 0). Without it the world axes apply and the same reading lands on Z.
TEST(GetAxisVectorAdvanced, DestroyedRelativeObjectSelectsWorldAxes) {
    MachineFixture f;
    engine::SceneObject* cam = f.object("Camera");
    cam->transform().setEulerAngles(Vec3(0, 90, 0));  // forward (1, 0, 0)
    auto& a = f.add<GetAxisVectorAdvanced>();
    a.relativeTo = fsm::ObjectVar(fsm::ObjectRef(cam));
    a.storeVector = fsm::Vector3Var::named("move");
    f.var("move", fsm::VarKind::Vector3);
    f.world.input().setAxis("Vertical", 1.0f);
    f.begin();
    f.frame();
    expectVec(f.value<Vec3>("move"), Vec3(1, 0, 0));
    f.world.destroy(cam);
    // The result of this frame is not checked, because the camera may still count as alive while
    // the action runs.
    f.frame();  // destruction completes at the end of this frame
    f.frame();
    expectVec(f.value<Vec3>("move"), Vec3(0, 0, 1));
}

// The gate matters only when the readings come from the mobile variables. A closed gate then skips
// both outputs completely instead of writing zero.
TEST(GetAxisVectorAdvancedIfBool, GateAppliesOnlyToMobileReadings) {
    struct Case {
        const char* name;
        bool mobile;
        bool gate;
        bool written;
    };
    const std::vector<Case> cases = {
        {"mobile, gate false: nothing written", true, false, false},
        {"mobile, gate true: written", true, true, true},
        {"engine axes, gate false: written", false, false, true},
        {"engine axes, gate true: written", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineFixture f;
        auto& a = f.add<game::GetAxisVectorAdvancedIfBool>();
        a.mobileInputActive = fsm::BoolVar(c.mobile);
        a.IfBool = fsm::BoolVar::named("gate");
        // The same 0.5 as the engine axis below, so both open paths share one expected vector.
        a.horizontalAxisMobile = fsm::FloatVar(0.5f);
        a.verticalAxisMobile = fsm::FloatVar(0.0f);
        a.storeVector = fsm::Vector3Var::named("move");
        a.storeMagnitude = fsm::FloatVar::named("speed");
        f.var("move", fsm::VarKind::Vector3);
        f.var("speed", fsm::VarKind::Float);
        f.var("gate", fsm::VarKind::Bool);
        f.world.input().setAxis("Horizontal", 0.5f);
        f.begin();
        // The gate is set after begin(), so it has to be read on update. The outputs get their 7s
        // at the same point, just before the only frame that may change them.
        f.value<bool>("gate") = c.gate;
        f.value<Vec3>("move") = Vec3(7, 7, 7);
        f.value<float>("speed") = 7;
        f.frame();
        if (c.written) {
            expectVec(f.value<Vec3>("move"), Vec3(0.5f, 0, 0));
            EXPECT_NEAR(f.value<float>("speed"), 0.5f, kTol);
        } else {
            expectVec(f.value<Vec3>("move"), Vec3(7, 7, 7));
            EXPECT_EQ(f.value<float>("speed"), 7);
        }
    }
}

// Pins the names and order in which the fields are listed, so adding, renaming or moving one
// breaks this test.
TEST(GetAxisVectorAdvanced, FieldsInDeclarationOrderWithMarkings) {
    GetAxisVectorAdvanced a;
    const auto l = testing_support::describeFields(a);
    const std::vector<std::string> expected = {"horizontalAxis",     "verticalAxis",     "horizontalAxisMobile",
                                               "verticalAxisMobile", "multiplier",       "mapToPlane",
                                               "relativeTo",         "storeVector",      "getRaw",
                                               "storeMagnitude",     "mobileInputActive"};
    EXPECT_EQ(l.names(), expected);
    EXPECT_TRUE(l.find("mapToPlane")->required);
    // The listed kind includes the name of the enum, which therefore has to stay AxisPlane.
    EXPECT_EQ(l.find("mapToPlane")->kind, "enum AxisPlane");
    EXPECT_TRUE(l.find("storeVector")->required);
    EXPECT_TRUE(l.find("storeVector")->mustNameVariable);
    EXPECT_TRUE(l.find("storeMagnitude")->mustNameVariable);
    EXPECT_FALSE(l.find("storeMagnitude")->required);

    game::GetAxisVectorAdvancedIfBool b;
    // The gated action lists the same fields in the same order, with IfBool added at the end.
    auto withGate = expected;
    withGate.push_back("IfBool");
    EXPECT_EQ(testing_support::describeFields(b).names(), withGate);
}

// reset() restores the axis names, multiplier and plane and clears both outputs. The mobile
// sources, relativeTo and getRaw survive it, so each is given a recognisable value first.
TEST(GetAxisVectorAdvanced, ResetValues) {
    GetAxisVectorAdvanced a;
    // Fields reset does not touch keep what they had.
    a.horizontalAxisMobile = fsm::FloatVar::named("x");
    a.verticalAxisMobile = fsm::FloatVar::named("y");
    a.relativeTo = fsm::ObjectVar::named("cam");
    a.getRaw = fsm::BoolVar(true);
    a.mobileInputActive = fsm::BoolVar::named("mobile");
    a.storeVector = fsm::Vector3Var::named("v");
    a.storeMagnitude = fsm::FloatVar::named("m");
    a.multiplier = fsm::FloatVar(9.0f);
    a.mapToPlane = Plane::YZ;
    a.reset();
    EXPECT_EQ(a.horizontalAxis.mode(), fsm::HolderMode::Inline);
    EXPECT_EQ(a.horizontalAxis.value(), "Horizontal");
    EXPECT_EQ(a.verticalAxis.value(), "Vertical");
    EXPECT_EQ(a.multiplier.mode(), fsm::HolderMode::Inline);
    EXPECT_EQ(a.multiplier.value(), 1.0f);
    EXPECT_EQ(a.mapToPlane, Plane::XZ);
    // Cleared outputs are unset rather than none. They turn into none only when the action is
    // bound.
    EXPECT_TRUE(a.storeVector.isUnset());
    EXPECT_TRUE(a.storeMagnitude.isUnset());
    EXPECT_EQ(a.horizontalAxisMobile.variableName(), "x");
    EXPECT_EQ(a.verticalAxisMobile.variableName(), "y");
    EXPECT_EQ(a.relativeTo.variableName(), "cam");
    EXPECT_TRUE(a.getRaw.value());
    EXPECT_EQ(a.mobileInputActive.variableName(), "mobile");

    // The gate also survives a reset and keeps the variable it names.
    game::GetAxisVectorAdvancedIfBool b;
    b.IfBool = fsm::BoolVar::named("gate");
    b.reset();
    EXPECT_EQ(b.IfBool.variableName(), "gate");
}

// begin() turns outputs that were never assigned into none. This is no binding error, even for
// storeVector, which is marked as required.
TEST(GetAxisVectorAdvanced, UnsetOutputsBecomeNoneWhenBound) {
    MachineFixture f;
    auto& a = f.add<GetAxisVectorAdvanced>();
    f.world.input().setAxis("Horizontal", 1.0f);
    f.begin();
    EXPECT_TRUE(a.storeVector.isNone());
    EXPECT_TRUE(a.storeMagnitude.isNone());
    f.frame();  // writes to none outputs reach nobody and do no harm
    EXPECT_TRUE(f.machine().bindErrors().empty());
}

// Follows each name through the registry: the entry must exist, sit in the Input category and
// create an action that reports the same name. A factory registered under the wrong name would
// fail the last check.
TEST(InputCategory, FourActionsRegisteredUnderInput) {
    fsm::TypeRegistry r;
    game::registerInputTypes(r);
    for (const char* name :
         {"GetAxisVectorAdvanced", "GetAxisVectorAdvancedIfBool", "GetAxisVectorExtended", "GetAxisAdvanced"}) {
        SCOPED_TRACE(name);
        const fsm::TypeInfo* t = r.find(name);
        // Both pointers are checked with ASSERT because the lines after them read through them.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->category, "Input");
        auto a = r.createAction(name);
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->typeName(), name);
    }
}
