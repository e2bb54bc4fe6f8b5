// Nearest-object search: tag and layer filters, owner skipping, visibility, ties and no result.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "game/actions/GameObject/FindClosest2.h"
#include "support/Fixture.h"

using testing_support::MachineFixture;

namespace {

// One scene object of a table row, filled by position. The two flags come last and have defaults,
// so a plain row gives just name, tag, layer and place. To switch an object off a row must also
// spell out renderer, as {..., false, false} does.
struct Obj {
    const char* name;
    const char* tag;
    int layer;
    engine::Vec3 pos;
    bool renderer = false;
    bool active = true;
};

// One search: the scene, the settings of the action and the result it must store. The expected
// object is compared by name, so names within a row have to differ.
struct Case {
    const char* what;
    std::vector<Obj> objects;
    const char* withTag;
    bool ignoreOwner;
    bool mustBeVisible;
    const char* origin;  // nullptr: the owner
    // Rows use 1 to make the owner eligible and 0 to see it left out by its layer although
    // ignoreOwner is false.
    int ownerLayer;
    const char* expected;  // nullptr: no object
    // Compared only when an object is expected. Without one the test checks against kInf directly.
    float distance;        // infinity when none
};

// GoogleTest finds this overload through the argument's namespace and prints the row's description
// when a case fails, instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Infinity equals itself, so the no-result distance can be compared exactly.
constexpr float kInf = std::numeric_limits<float>::infinity();

class FindClosest2Cases : public ::testing::TestWithParam<Case> {};

// Builds the row's scene, runs the action once through begin() and compares both outputs.
// Distances are measured from the origin object, which is the owner unless the row names another.
TEST_P(FindClosest2Cases, FindsTheNearestCandidate) {
    const Case& c = GetParam();
    MachineFixture f;
    f.owner->setLayer(c.ownerLayer);
    // The owner carries the tag most rows look for and stands at distance 0 from itself. It would
    // win those searches if neither ignoreOwner nor its layer kept it out.
    f.owner->setTag("Enemy");
    // A camera at (0, 0, -20) looking along +z sees everything near the origin.
    auto* cam = f.object("Camera");
    cam->transform().setPosition({0, 0, -20});
    // Layer 0 is never searched, so the camera cannot turn up as a result in the rows that search
    // all tags.
    cam->setLayer(0);
    cam->addComponent<engine::Camera>();
    // Objects are created in list order, and the tie row depends on it.
    for (const Obj& o : c.objects) {
        auto* so = f.object(o.name);
        so->setTag(o.tag);
        so->setLayer(o.layer);
        so->transform().setPosition(o.pos);
        if (o.renderer) so->addComponent<engine::MeshRenderer>();
        if (!o.active) so->setActive(false);
    }
    f.var("found", fsm::VarKind::Object);
    f.var("dist", fsm::VarKind::Float);
    f.var("origin", fsm::VarKind::Object);
    auto& a = f.add<game::FindClosest2>();
    a.withTag = fsm::StringVar(std::string(c.withTag));
    a.ignoreOwner = c.ignoreOwner;
    a.mustBeVisible = c.mustBeVisible;
    a.storeObject = fsm::ObjectVar::named("found");
    a.storeDistance = fsm::FloatVar::named("dist");
    // A null origin leaves the target option at its reset value, UseOwner.
    if (c.origin) {
        a.gameObject.option = fsm::OwnerTarget::SpecifyObject;
        a.gameObject.gameObject = fsm::ObjectVar::named("origin");
        // The lookup is by name, so it has to follow the loop that creates the objects.
        f.value<fsm::ObjectRef>("origin") = f.world.find(c.origin);
    }
    // An empty variable would look the same as a stored null, so the rows without a result could
    // pass even if nothing were written.
    f.value<fsm::ObjectRef>("found") = f.owner;  // must be overwritten
    f.begin();
    // LayerIgnore still holds 0 after the search, the number of the layer whose objects the table
    // expects to be left out.
    EXPECT_EQ(a.LayerIgnore, 0);
    const engine::SceneObject* found = f.value<fsm::ObjectRef>("found").get();
    if (c.expected) {
        // Stops the test here on null, because the next line reads the object's name.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name(), c.expected);
        EXPECT_NEAR(f.value<float>("dist"), c.distance, 1e-5f);
    } else {
        // A search without a result still writes both outputs: null replaces the owner stored
        // above and the distance becomes infinite.
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(f.value<float>("dist"), kInf);
    }
    // With everyFrame off the action ends on enter, whether or not it found something.
    EXPECT_TRUE(a.finished());
}

// Seen from the owner the distances are 8, sqrt(9 + 16) = 5 and 1. Friend is the nearest but has
// another tag, so it wins only when the tag filter is open. Far stands before Near, so taking the
// first match would give the wrong answer.
const std::vector<Obj> kThree = {
    {"Far", "Enemy", 1, {0, 0, 8}},
    {"Near", "Enemy", 1, {3, 4, 0}, false},
    {"Friend", "Friend", 1, {1, 0, 0}},
};

// In the tie row both objects are 2 away, so a later one must be strictly nearer to replace the
// first. In the visibility row Plain is nearer, at 1, but has no renderer, so Drawn at 4 wins.
// Measured from Far at (0, 0, 8), Friend is about 8.06 and Near about 9.43 away, while Far itself
// is at 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FindClosest2Cases,
    ::testing::Values(Case{"by tag", kThree, "Enemy", true, false, nullptr, 1, "Near", 5.0f},
                      Case{"empty tag searches all", kThree, "", true, false, nullptr, 1, "Friend", 1.0f},
                      Case{"Untagged searches all", kThree, "Untagged", true, false, nullptr, 1, "Friend", 1.0f},
                      Case{"unknown tag finds nothing", kThree, "Ghost", true, false, nullptr, 1, nullptr, kInf},
                      Case{"Default layer is never a candidate",
                           {{"OnDefault", "Enemy", 0, {0, 0, 1}}, {"Other", "Enemy", 2, {0, 0, 9}}},
                           "Enemy",
                           true,
                           false,
                           nullptr,
                           1,
                           "Other",
                           9.0f},
                      Case{"owner kept when not ignored", kThree, "Enemy", false, false, nullptr, 1, "Owner", 0.0f},
                      Case{"owner on Default layer is left out anyway", kThree, "Enemy", false, false, nullptr, 0,
                           "Near", 5.0f},
                      Case{"tie keeps the earlier object",
                           {{"First", "Enemy", 1, {0, 2, 0}}, {"Second", "Enemy", 1, {2, 0, 0}}},
                           "Enemy",
                           true,
                           false,
                           nullptr,
                           1,
                           "First",
                           2.0f},
                      Case{"inactive objects are no candidates",
                           {{"Off", "Enemy", 1, {0, 0, 1}, false, false}, {"On", "Enemy", 1, {0, 0, 3}}},
                           "Enemy",
                           true,
                           false,
                           nullptr,
                           1,
                           "On",
                           3.0f},
                      Case{"visible only: renderer on the object itself",
                           {{"Plain", "Enemy", 1, {0, 0, 1}}, {"Drawn", "Enemy", 1, {0, 0, 4}, true}},
                           "Enemy",
                           true,
                           true,
                           nullptr,
                           1,
                           "Drawn",
                           4.0f},
                      Case{"visible only: nothing drawn", kThree, "Enemy", true, true, nullptr, 1, nullptr, kInf},
                      // The origin is another object: the owner is still the one left out, and the origin itself
                      // is a candidate at distance 0.
                      Case{"origin elsewhere", kThree, "Enemy", true, false, "Far", 1, "Far", 0.0f},
                      Case{"origin elsewhere, owner kept",
                           {{"Far", "Enemy", 1, {0, 0, 5}}},
                           "Enemy",
                           false,
                           false,
                           "Far",
                           1,
                           "Far",
                           0.0f}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "visible only: nothing
        // drawn" becomes visible_only__nothing_drawn. Descriptions must still differ after the
        // replacement, since duplicate test names are refused.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Checks the values of a freshly added action, then runs it with those defaults. T keeps its
// original tag and is still found, because Untagged searches all objects.
TEST(FindClosest2, ResetValuesAndNoneDistance) {
    MachineFixture f;
    auto& a = f.add<game::FindClosest2>();
    EXPECT_EQ(a.withTag.value(), "Untagged");
    EXPECT_TRUE(a.ignoreOwner.value());
    EXPECT_FALSE(a.mustBeVisible.value());
    EXPECT_FALSE(a.everyFrame);
    EXPECT_EQ(a.gameObject.option, fsm::OwnerTarget::UseOwner);
    auto* t = f.object("T");
    t->setLayer(1);
    f.var("found", fsm::VarKind::Object);
    a.storeObject = fsm::ObjectVar::named("found");
    // A none holder takes no distance, and the search must still store the object.
    a.storeDistance = fsm::FloatVar::none();
    f.begin();
    EXPECT_EQ(f.value<fsm::ObjectRef>("found").get(), t);
}

// Each frame changes one input and must change the answer. A at 1 beats B at 2, then A moves to 3
// and B wins. B then loses the Enemy tag and A is left, until the wanted tag itself becomes Friend
// and selects B.
TEST(FindClosest2, EveryFrameFollowsMovingTargetsAndTagChanges) {
    MachineFixture f;
    auto* a1 = f.object("A");
    auto* b1 = f.object("B");
    for (auto* o : {a1, b1}) {
        o->setLayer(1);
        o->setTag("Enemy");
    }
    a1->transform().setPosition({0, 0, 1});
    b1->transform().setPosition({0, 0, 2});
    f.var("found", fsm::VarKind::Object);
    f.var("tag", fsm::VarKind::String);
    f.value<std::string>("tag") = "Enemy";
    auto& a = f.add<game::FindClosest2>();
    a.withTag = fsm::StringVar::named("tag");
    a.storeObject = fsm::ObjectVar::named("found");
    a.everyFrame = true;
    f.begin();
    EXPECT_EQ(f.value<fsm::ObjectRef>("found").get(), a1);
    a1->transform().setPosition({0, 0, 3});
    f.frame();
    EXPECT_EQ(f.value<fsm::ObjectRef>("found").get(), b1);
    b1->setTag("Friend");
    f.frame();
    EXPECT_EQ(f.value<fsm::ObjectRef>("found").get(), a1);
    // The tag is read from the variable on each search, so a value cached at begin() would still
    // return A here.
    f.value<std::string>("tag") = "Friend";
    f.frame();
    EXPECT_EQ(f.value<fsm::ObjectRef>("found").get(), b1);
    EXPECT_FALSE(a.finished());
}

// The origin variable is declared but never filled, so there is no point to measure from and the
// action must leave its outputs alone, although T is a possible candidate.
TEST(FindClosest2, MissingOriginWritesNothing) {
    MachineFixture f;
    f.object("T")->setLayer(1);
    f.var("found", fsm::VarKind::Object);
    f.var("dist", fsm::VarKind::Float);
    f.var("origin", fsm::VarKind::Object);
    auto& a = f.add<game::FindClosest2>();
    a.gameObject.option = fsm::OwnerTarget::SpecifyObject;
    a.gameObject.gameObject = fsm::ObjectVar::named("origin");
    a.storeObject = fsm::ObjectVar::named("found");
    a.storeDistance = fsm::FloatVar::named("dist");
    // 42 tells an untouched distance from the infinity that a search without a result stores.
    f.value<float>("dist") = 42.0f;
    f.begin();
    EXPECT_EQ(f.value<float>("dist"), 42.0f);
    EXPECT_EQ(f.value<fsm::ObjectRef>("found").get(), nullptr);
}

}  // namespace

namespace {

// Destruction is only requested here and no frame runs afterwards, so the search has to recognise
// an object that is still waiting to be removed.
TEST(FindClosest2, ObjectsAskedToBeDestroyedAreNoCandidates) {
    MachineFixture f;
    auto* gone = f.object("Gone");
    auto* kept = f.object("Kept");
    gone->setLayer(1);
    kept->setLayer(1);
    gone->transform().setPosition({0, 0, 1});
    kept->transform().setPosition({0, 0, 2});
    f.var("found", fsm::VarKind::Object);
    auto& a = f.add<game::FindClosest2>();
    a.storeObject = fsm::ObjectVar::named("found");
    a.everyFrame = true;
    f.begin();
    EXPECT_EQ(f.value<fsm::ObjectRef>("found").get(), gone);
    f.world.destroy(gone);
    // Called directly because a frame would complete the destruction and hide the case being
    // tested.
    a.DoFindClosest();
    EXPECT_EQ(f.value<fsm::ObjectRef>("found").get(), kept);
}

}  // namespace
