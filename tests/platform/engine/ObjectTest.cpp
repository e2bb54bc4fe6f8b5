// Safe references, active-in-hierarchy, find by path and scene loading.
#include <gtest/gtest.h>

#include "engine/World.h"

using engine::Ref;
using engine::SceneObject;

namespace {
// Adds only a type name to Component, so what the tests observe about it comes from the engine's
// handling of component lifetimes.
class Probe : public engine::Component {
public:
    const char* typeName() const override { return "Probe"; }
};
}  // namespace

// Destroying Root has to reach its child and the child's component. Both the raw pointers and the
// references stay usable until the step ends the frame; after it the test touches only the
// references, because root, child and probe then point at objects that are gone.
TEST(Ref, MissingOnlyAfterEndOfFrameDestruction) {
    engine::World w;
    SceneObject* root = w.createObject("Root");
    SceneObject* child = w.createObject("Child", root);
    Probe* probe = child->addComponent<Probe>();
    Ref<SceneObject> rootRef(root), childRef(child);
    Ref<Probe> probeRef(probe);
    Ref<SceneObject> never;
    EXPECT_FALSE(never);

    w.destroy(root);
    // Asked for, not yet done: the objects still exist for the rest of the frame.
    EXPECT_TRUE(rootRef);
    EXPECT_TRUE(childRef);
    EXPECT_TRUE(root->destroyRequested());
    EXPECT_TRUE(child->destroyRequested());
    EXPECT_TRUE(probe->destroyRequested());
    w.step(0.02f);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(rootRef.get(), nullptr);
    EXPECT_TRUE(rootRef == never);  // two missing references are equal
    EXPECT_EQ(w.find("Root"), nullptr);
}

// Creates eight objects after A is gone, so that a place A left can be taken again. A reference
// that remembered only the place would then resolve to one of the New objects.
TEST(Ref, SlotReuseDoesNotRevive) {
    engine::World w;
    SceneObject* a = w.createObject("A");
    Ref<SceneObject> ref(a);
    w.destroy(a);
    w.step(0.02f);
    for (int i = 0; i < 8; ++i) w.createObject("New" + std::to_string(i));
    EXPECT_FALSE(ref);
}

TEST(Ref, DestroyedComponentAloneGoesAtEndOfFrame) {
    engine::World w;
    SceneObject* o = w.createObject("O");
    Probe* p = o->addComponent<Probe>();
    Ref<Probe> ref(p);
    w.destroy(p);
    EXPECT_EQ(o->getComponent<Probe>(), nullptr);  // no longer found once destruction is asked for
    EXPECT_TRUE(ref);
    w.step(0.02f);
    EXPECT_FALSE(ref);
    // Only the component was destroyed, so O is still valid after the step and must hold no entry
    // for the dead Probe.
    EXPECT_TRUE(o->components().empty());
}

TEST(SceneObject, ActiveInHierarchyFollowsParents) {
    engine::World w;
    SceneObject* a = w.createObject("A");
    SceneObject* b = w.createObject("B", a);
    SceneObject* c = w.createObject("C", b);
    struct Case {
        bool a, b, c;
        bool cInHierarchy;
    };
    const std::vector<Case> cases = {
        {true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false}};
    // The three objects are shared by the cases, so each round sets all three flags. The second
    // row turns A off and the third turns it on again.
    for (const Case& k : cases) {
        a->setActive(k.a);
        b->setActive(k.b);
        c->setActive(k.c);
        EXPECT_EQ(c->activeInHierarchy(), k.cInHierarchy);
        // A parent's state must not overwrite the object's own flag: with A off, C is inactive in
        // the hierarchy but still reports its own flag as true.
        EXPECT_EQ(c->activeSelf(), k.c);
    }
}

TEST(SceneObject, FindByNameAndPath) {
    engine::World w;
    SceneObject* player = w.createObject("Player");
    SceneObject* arm = w.createObject("Arm", player);
    SceneObject* hand = w.createObject("Hand", arm);
    SceneObject* other = w.createObject("Other");
    struct Case {
        const SceneObject* from;  // nullptr: the world
        const char* path;
        const SceneObject* expected;
    };
    // A path starts among the direct children of `from`, or among the root objects for the world,
    // and descends one level per name. "Arm" therefore fails from the world and "Hand" fails from
    // Player, since neither is a deep search. An empty path finds nothing, not the starting object
    // itself.
    const std::vector<Case> cases = {
        {nullptr, "Player", player}, {nullptr, "Player/Arm/Hand", hand},
        {nullptr, "Arm", nullptr},   {nullptr, "Player/Leg", nullptr},
        {nullptr, "Other", other},   {player, "Arm", arm},
        {player, "Arm/Hand", hand},  {player, "Hand", nullptr},
        {arm, "Hand", hand},         {player, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.from ? c.from->find(c.path) : w.find(c.path), c.expected);
    }
    EXPECT_EQ(hand->path(), "Player/Arm/Hand");
    EXPECT_TRUE(hand->isDescendantOf(player));
    EXPECT_FALSE(player->isDescendantOf(hand));
    // No step follows, so Arm and Hand still exist here; the search has to skip them from the
    // moment destruction is requested.
    w.destroy(arm);
    EXPECT_EQ(w.find("Player/Arm/Hand"), nullptr);  // objects going away are not found
}

TEST(World, SceneLoadKeepsObjectsMarkedToSurvive) {
    engine::World w;
    SceneObject* keeper = w.createObject("Keeper");
    SceneObject* keeperChild = w.createObject("KeeperChild", keeper);
    SceneObject* gone = w.createObject("Gone");
    SceneObject* goneChild = w.createObject("GoneChild", gone);
    w.markSurviveSceneLoad(keeperChild);  // marks its root
    Ref<SceneObject> keeperRef(keeper), keeperChildRef(keeperChild), goneRef(gone), goneChildRef(goneChild);
    SceneObject* created = nullptr;
    // The callback fills the new scene and writes `created` by reference. The checks follow
    // without a step, so the load has to run it before returning, and Fresh must not be swept away
    // with the old objects.
    w.loadScene([&](engine::World& world) { created = world.createObject("Fresh"); });
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(keeperChildRef);
    EXPECT_FALSE(goneRef);  // destroyed at once by the load
    EXPECT_FALSE(goneChildRef);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(w.find("Fresh"), created);
    // Keeper and Fresh. KeeperChild survived too but sits under Keeper, so it is not a root.
    EXPECT_EQ(w.rootObjects().size(), 2u);
}
