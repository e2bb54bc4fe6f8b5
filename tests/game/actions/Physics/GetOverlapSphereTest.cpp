// Sphere overlap search: array filling, the owner left out yet the event sent, radius 0, masks.
#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "game/actions/Physics/GetOverlapSphere.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// Separates an array that was emptied from one left alone, and either of these from whether the
// event went out.
struct Case {
    const char* what;
    float radius;
    int layerMask;
    bool includeOwner;
    bool fromPosition;                  // search at (10, 0, 0) instead of the owner
    std::vector<std::string> expected;  // array afterwards
    bool eventSent;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the label for a failing
// row instead of the raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class GetOverlapSphereCases : public ::testing::TestWithParam<Case> {};

// Owner at the origin with a collider; A (two colliders) and B near it, C on layer 8 ("Enemies"),
// D on layer 9 (no name), Far at x 10.
TEST_P(GetOverlapSphereCases, CollectsOverlappedObjects) {
    const Case& c = GetParam();
    MachineFixture f;
    engine::layers(f.world).setLayerName(8, "Enemies");
    f.owner->addComponent<engine::SphereCollider>();
    // Returns the new object so that a caller can add to it, as is done for A.
    auto place = [&](const char* name, engine::Vec3 p, int layer) {
        auto* o = f.object(name);
        o->transform().setPosition(p);
        o->setLayer(layer);
        o->addComponent<engine::SphereCollider>();
        return o;
    };
    // The search yields one entry per collider, not per object, so this second collider makes A
    // appear twice in the results.
    place("A", {1, 0, 0}, 0)->addComponent<engine::BoxCollider>();
    // The centre is 1.5 away, outside the radius of 1 used by most rows; B is found because its
    // collider reaches into the sphere.
    place("B", {0, 1.5f, 0}, 0);
    place("C", {0, 0, 1}, 8);
    place("D", {0, 0, -1}, 9);
    place("Far", {10, 0, 0}, 0);

    fsm::Variable& arr = f.var("hits", fsm::VarKind::Array);
    arr.elementKind = fsm::VarKind::Object;
    // Two owners are an unlikely search result, so finding them afterwards means the action did
    // not write to the array.
    arr.elements() = {fsm::Value(fsm::ObjectRef(f.owner)), fsm::Value(fsm::ObjectRef(f.owner))};  // old content
    f.var("center", fsm::VarKind::Vector3);
    f.value<engine::Vec3>("center") = {10, 0, 0};
    fsm::State& found = f.machine().addState("Found");
    // Turns the event into something visible: the machine ends in Found if it was sent and remains
    // in State if not.
    f.state->addTransition(f.machine().declareEvent("found"), &found);

    auto& a = f.add<game::GetOverlapSphere>();
    a.array = fsm::ArrayVar::named("hits");
    a.radius = c.radius;
    // Holds a layer index, not a bit mask. The row with 8 finds C on layer 8, whereas the bits of
    // 8 would select layer 3.
    a.layerMask = c.layerMask;
    a.includeOwner = c.includeOwner;
    a.onFoundGameObject = fsm::EventRef("found");
    // Without an assigned position the search is centred on the owner.
    if (c.fromPosition) a.fromPosition = fsm::Vector3Var::named("center");
    f.begin();

    std::vector<std::string> names;
    for (const fsm::Value& v : arr.elements()) {
        const auto* o = std::get<fsm::ObjectRef>(v).get();
        names.push_back(o ? o->name() : "null");
    }
    EXPECT_EQ(names, c.expected);
    EXPECT_EQ(f.machine().activeStateName(), c.eventSent ? "Found" : "State");
    EXPECT_FALSE(a.finished());
}

const std::vector<std::string> kOld = {"Owner", "Owner"};

// A hit on the owner still counts when the owner is left out: the array becomes empty and the
// event is sent. With no hit at all the old content stays and nothing is sent. A zero radius, an
// unnamed layer and an index out of range end the same way, even with the owner included.
INSTANTIATE_TEST_SUITE_P(
    Table, GetOverlapSphereCases,
    ::testing::Values(Case{"owner left out, order kept without gaps", 1.0f, 0, false, false, {"A", "A", "B"}, true},
                      Case{"owner included", 1.0f, 0, true, false, {"Owner", "A", "A", "B"}, true},
                      Case{"only the owner hit: empty array, event still sent", 0.2f, 0, false, false, {}, true},
                      Case{"radius 0 changes nothing", 0.0f, 0, true, false, kOld, false},
                      Case{"named layer", 1.0f, 8, false, false, {"C"}, true},
                      Case{"layer without a name finds nothing", 1.0f, 9, true, false, kOld, false},
                      Case{"layer index out of range finds nothing", 1.0f, 40, true, false, kOld, false},
                      Case{"from a position", 0.5f, 0, false, true, {"Far"}, true},
                      Case{"no hit keeps the array", 0.5f, 8, false, true, kOld, false}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string n = info.param.what;
        // GoogleTest accepts only letters, digits and underscores in these names, so "named layer"
        // becomes "named_layer". Labels must still differ after the replacement. The cast matters
        // because isalnum is undefined for negative char values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(GetOverlapSphere, ResetTouchesOnlyItsFields) {
    game::GetOverlapSphere a;
    a.drawGizmo = true;
    a.layerMask = 5;
    a.radius = 2.0f;
    a.reset();
    EXPECT_TRUE(a.fromPosition.isNone());
    EXPECT_TRUE(a.array.isUnset());
    EXPECT_FALSE(a.drawGizmo);
    // Reset does not assign the mask or the radius, so values set beforehand survive it.
    EXPECT_EQ(a.layerMask.value(), 5);
    EXPECT_EQ(a.radius.value(), 2.0f);
}

TEST(GetOverlapSphere, GizmoIsARedSphereAtTheCentre) {
    MachineFixture f;
    // Away from the origin, so the expected shape centre can only come from the owner's position.
    f.owner->transform().setPosition({1, 2, 3});
    auto& a = f.add<game::GetOverlapSphere>();
    a.radius = 2.5f;
    f.begin();
    a.drawDebug();
    EXPECT_TRUE(engine::debugDraw(f.world).shapes().empty());
    a.drawGizmo = true;
    a.drawDebug();
    // Stops the test here if the count is wrong, since the next line indexes the first shape.
    ASSERT_EQ(engine::debugDraw(f.world).shapes().size(), 1u);
    const engine::DebugShape& s = engine::debugDraw(f.world).shapes()[0];
    EXPECT_EQ(s.kind, engine::DebugShape::Kind::WireSphere);
    EXPECT_EQ(s.a, engine::Vec3(1, 2, 3));
    EXPECT_EQ(s.radius, 2.5f);
    EXPECT_EQ(s.color, (engine::Color{1, 0, 0, 1}));
}

}  // namespace

namespace {

TEST(GetOverlapSphere, ArrayOfAnotherElementKindIsLeftAloneButTheEventIsSent) {
    MachineFixture f;
    auto* o = f.object("Near");
    o->addComponent<engine::SphereCollider>();
    fsm::Variable& arr = f.var("numbers", fsm::VarKind::Array);
    // Float elements cannot hold the objects found, so the array keeps its 1.0, but the hit itself
    // still sends the event.
    arr.elementKind = fsm::VarKind::Float;
    arr.elements() = {fsm::Value(1.0f)};
    fsm::State& found = f.machine().addState("Found");
    f.state->addTransition(f.machine().declareEvent("found"), &found);
    auto& a = f.add<game::GetOverlapSphere>();
    a.array = fsm::ArrayVar::named("numbers");
    a.radius = 1.0f;
    a.onFoundGameObject = fsm::EventRef("found");
    f.begin();
    EXPECT_EQ(arr.elements(), (std::vector<fsm::Value>{fsm::Value(1.0f)}));
    EXPECT_EQ(f.machine().activeStateName(), "Found");
}

TEST(GetOverlapSphere, NoOwnerAndNoPositionSearchesNothing) {
    MachineFixture f;
    f.object("Near")->addComponent<engine::SphereCollider>();
    fsm::Variable& arr = f.var("hits", fsm::VarKind::Array);
    arr.elementKind = fsm::VarKind::Object;
    f.var("o", fsm::VarKind::Object);
    auto& a = f.add<game::GetOverlapSphere>();
    // The target is taken from a variable that holds no object, and no position is set either, so
    // the search has no centre.
    a.owner.option = fsm::OwnerTarget::SpecifyObject;
    a.owner.gameObject = fsm::ObjectVar::named("o");
    a.array = fsm::ArrayVar::named("hits");
    // Wide enough that falling back to a default centre such as the origin would pick up the
    // nearby object.
    a.radius = 100.0f;
    f.begin();
    EXPECT_TRUE(arr.elements().empty());
}

}  // namespace
