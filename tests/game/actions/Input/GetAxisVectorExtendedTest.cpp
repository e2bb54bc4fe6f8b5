// GetAxisVectorExtended: unsnapped raw or smoothed readings, the stick angle and its zero rule.
#include "game/actions/Input/GetAxisVectorExtended.h"

#include <gtest/gtest.h>

#include "support/FieldLister.h"
#include "support/Fixture.h"

using engine::Vec3;
using game::GetAxisVectorExtended;
using testing_support::MachineFixture;

namespace {

// A fixture with one action whose three outputs are already bound to variables, so a test sets
// only what it varies. The pointer refers to the action added to f and is valid only while this
// Rig lives. Tests may still change fields until they call begin().
struct Rig {
    MachineFixture f;
    GetAxisVectorExtended* a = nullptr;
    Rig() {
        a = &f.add<GetAxisVectorExtended>();
        a->storeVector = fsm::Vector3Var::named("move");
        a->storeMagnitude = fsm::FloatVar::named("speed");
        a->storeAngle = fsm::FloatVar::named("angle");
        f.var("move", fsm::VarKind::Vector3);
        f.var("speed", fsm::VarKind::Float);
        f.var("angle", fsm::VarKind::Float);
    }
    // Sets both axes with one value each. The raw test calls setAxis itself because it needs two
    // different readings for an axis.
    void axes(float h, float v) {
        f.world.input().setAxis("Horizontal", h);
        f.world.input().setAxis("Vertical", v);
    }
};

}  // namespace

// The angle is in degrees from straight up, positive to the right, as atan2(h, v) gives it: (1, 1)
// is 45 and (-1, -1) is -135. Straight down is 180 and not -180. The speed of a diagonal is about
// 1.414, so the length is not limited to 1.
TEST(GetAxisVectorExtended, StickAngle) {
    struct Case {
        float h, v;
        float angle;
    };
    const std::vector<Case> cases = {
        {0, 1, 0}, {1, 0, 90}, {-1, 0, -90}, {0, -1, 180}, {1, 1, 45}, {-1, -1, -135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.h << ", " << c.v << ")");
        Rig r;
        r.axes(c.h, c.v);
        r.f.begin();
        r.f.frame();
        EXPECT_NEAR(r.f.value<float>("angle"), c.angle, 1e-3f);
        EXPECT_NEAR(r.f.value<float>("speed"), std::sqrt(c.h * c.h + c.v * c.v), 1e-5f);
    }
}

// A zero vector has no direction, so checkAngleIfAxis0 decides between storing 0 and keeping the
// last angle. The vector itself is written as zero either way.
TEST(GetAxisVectorExtended, ZeroInputAngleRule) {
    struct Case {
        const char* name;
        bool checkAngleIfAxis0;
        float expected;
    };
    const std::vector<Case> cases = {
        {"check on: zero readings store angle 0", true, 0.0f},
        {"check off: zero readings keep the last angle", false, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.a->checkAngleIfAxis0 = c.checkAngleIfAxis0;
        r.axes(1, 0);
        r.f.begin();
        r.f.frame();
        // The stored angle must really be 90 before the axes go to zero, or keeping it and
        // resetting it could not be told apart.
        ASSERT_NEAR(r.f.value<float>("angle"), 90.0f, 1e-3f);
        r.axes(0, 0);
        r.f.frame();
        EXPECT_NEAR(r.f.value<float>("angle"), c.expected, 1e-3f);
        EXPECT_EQ(r.f.value<Vec3>("move"), Vec3(0));
    }
}

// Horizontal reads 1, but times 0 the vector has no length, so the angle stays at 33.
TEST(GetAxisVectorExtended, ZeroMultiplierWithCheckOffKeepsAngleThoughReadingsMove) {
    // The rule looks at the vector's length, not at the readings.
    Rig r;
    r.a->checkAngleIfAxis0 = false;
    r.a->multiplier = fsm::FloatVar(0.0f);
    r.f.var("angle", fsm::VarKind::Float);
    r.axes(1, 0);
    r.f.begin();
    r.f.value<float>("angle") = 33;
    r.f.frame();
    EXPECT_EQ(r.f.value<float>("angle"), 33);
    // lastHorizontal holds the reading before the multiplier, so it is 1 although the stored
    // vector is zero.
    EXPECT_EQ(r.a->lastHorizontal(), 1.0f);
}

// Raw 0.1 and -0.05 arrive unchanged. The actions that snap would turn both into 0.
TEST(GetAxisVectorExtended, RawOrSmoothedWithoutSnapping) {
    struct Case {
        const char* name;
        bool useRawAxis;
        Vec3 expected;
    };
    const std::vector<Case> cases = {
        {"smoothed", false, {0.3f, 0, 0.2f}},
        {"raw, not snapped", true, {0.1f, 0, -0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.a->useRawAxis = c.useRawAxis;
        r.a->multiplier = fsm::FloatVar(1.0f);
        r.f.world.input().setAxis("Horizontal", 0.3f, 0.1f);
        r.f.world.input().setAxis("Vertical", 0.2f, -0.05f);
        r.f.begin();
        r.f.frame();
        const Vec3 got = r.f.value<Vec3>("move");
        EXPECT_NEAR(got.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-6f);
        // The readings equal X and Z of the vector only because the multiplier is 1 and the plane
        // is XZ.
        EXPECT_EQ(r.a->lastHorizontal(), c.expected.x);
        EXPECT_EQ(r.a->lastVertical(), c.expected.z);
    }
}

// One axis has a none holder and the other an empty name. Both default axes are set to 1, so
// falling back to the default names would show up as a vector other than zero.
TEST(GetAxisVectorExtended, EmptyOrNoneAxisNamesReadZero) {
    Rig r;
    r.a->horizontalAxis = fsm::StringVar::none();
    r.a->verticalAxis = fsm::StringVar(std::string());
    r.axes(1, 1);
    r.f.begin();
    r.f.frame();
    EXPECT_EQ(r.f.value<Vec3>("move"), Vec3(0));
    EXPECT_EQ(r.a->lastHorizontal(), 0.0f);
    EXPECT_EQ(r.a->lastVertical(), 0.0f);
}

// Readings of 1 and 0.5 times 2 give 2 for horizontal and 1 for vertical, and the plane decides
// where they land: YZ puts horizontal on Z and vertical on Y. Plane 5 gives a zero vector and
// speed 0.
TEST(GetAxisVectorExtended, PlanesAndOutOfRangePlane) {
    struct Case {
        GetAxisVectorExtended::AxisPlane plane;
        Vec3 expected;
    };
    const std::vector<Case> cases = {
        {GetAxisVectorExtended::AxisPlane::XZ, {2, 0, 1}},
        {GetAxisVectorExtended::AxisPlane::XY, {2, 1, 0}},
        {GetAxisVectorExtended::AxisPlane::YZ, {0, 1, 2}},
        {static_cast<GetAxisVectorExtended::AxisPlane>(5), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.plane));
        Rig r;
        r.a->mapToPlane = c.plane;
        r.a->multiplier = fsm::FloatVar(2.0f);
        r.axes(1, 0.5f);
        r.f.begin();
        r.f.frame();
        EXPECT_EQ(r.f.value<Vec3>("move"), c.expected);
        EXPECT_NEAR(r.f.value<float>("speed"), glm::length(c.expected), 1e-5f);
    }
}

// Looks members up from number to name, the opposite direction to valueOf.
TEST(GetAxisVectorExtended, OwnAxisPlane) {
    EXPECT_STREQ(GetAxisVectorExtended::kAxisPlaneInfo.name, "AxisPlane");
    EXPECT_STREQ(GetAxisVectorExtended::kAxisPlaneInfo.memberName(2), "YZ");
    EXPECT_EQ(GetAxisVectorExtended::kAxisPlaneInfo.members.size(), 3u);
}

// Pins the order of the listed fields, then checks that reset() restores everything set here
// except relativeTo.
TEST(GetAxisVectorExtended, FieldsResetAndMarkings) {
    GetAxisVectorExtended a;
    const auto l = testing_support::describeFields(a);
    EXPECT_EQ(l.names(), (std::vector<std::string>{"horizontalAxis", "verticalAxis", "multiplier", "mapToPlane",
                                                   "relativeTo", "storeVector", "storeMagnitude", "storeAngle",
                                                   "checkAngleIfAxis0", "useRawAxis"}));
    EXPECT_TRUE(l.find("mapToPlane")->required);
    for (const char* out : {"storeVector", "storeMagnitude", "storeAngle"})
        EXPECT_TRUE(l.find(out)->mustNameVariable) << out;
    EXPECT_EQ(l.find("checkAngleIfAxis0")->kind, "bool");

    // Each of these differs from its reset value. relativeTo has to keep its variable, while the
    // angle output is cleared and both flags return to their defaults.
    a.relativeTo = fsm::ObjectVar::named("cam");
    a.storeAngle = fsm::FloatVar::named("x");
    a.checkAngleIfAxis0 = false;
    a.useRawAxis = true;
    a.reset();
    EXPECT_EQ(a.horizontalAxis.value(), "Horizontal");
    EXPECT_EQ(a.verticalAxis.value(), "Vertical");
    EXPECT_EQ(a.multiplier.value(), 1.0f);
    EXPECT_EQ(a.mapToPlane, GetAxisVectorExtended::AxisPlane::XZ);
    EXPECT_EQ(a.relativeTo.variableName(), "cam");
    EXPECT_TRUE(a.storeVector.isUnset());
    EXPECT_TRUE(a.storeMagnitude.isUnset());
    EXPECT_TRUE(a.storeAngle.isUnset());
    EXPECT_TRUE(a.checkAngleIfAxis0);
    EXPECT_FALSE(a.useRawAxis);
}
