// The active-in-hierarchy flag an object keeps follows every change that can move it: its own
// flag, an ancestor's, a change of parent, copying and storage. After each step of each case,
// every object's flag is checked against the parents' flags walked by hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"

namespace {

// Not stored, and active itself with every ancestor.
bool walkedActive(const engine::SceneObject* o) {
    // Read from the object itself and not from its ancestors, so a child inside a stored tree has
    // to report itself as stored for this walk to agree with the kept flag.
    if (o->stored()) return false;
    for (; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

// R holds C, which holds L; O stands alone at the top, and S with its child SC is stored. Members
// are initialised in the order written, so the world must come first, parents before their
// children, and the list last.
struct Tree {
    engine::World world;
    engine::SceneObject* root = world.createObject("R");
    engine::SceneObject* child = world.createObject("C", root);
    engine::SceneObject* leaf = world.createObject("L", child);
    engine::SceneObject* other = world.createObject("O");
    engine::SceneObject* stored = world.createStoredObject("S");
    engine::SceneObject* storedChild = world.createStoredObject("SC", stored);
    std::vector<engine::SceneObject*> all{root, child, leaf, other, stored, storedChild};
};

TEST(ActiveInHierarchy, FollowsEveryChange) {
    using Step = std::function<void(Tree&)>;
    struct Case {
        const char* what;
        // Checks run between steps and not within one. A change whose intermediate state matters
        // therefore needs a step of its own.
        std::vector<Step> steps;
        // Expected flags of R, C, L, O after the last step.
        std::vector<bool> expected;
    };
    // Both directions of the rule are covered. With C off, switching R off and on again must leave
    // C and L inactive, because C's own flag is still false. Moving C out from under an inactive R
    // must make C and L active again without any setActive call.
    const std::vector<Case> cases = {
        {"nothing changed", {}, {true, true, true, true}},
        {"root off", {[](Tree& t) { t.root->setActive(false); }}, {false, false, false, true}},
        {"root off and on",
         {[](Tree& t) { t.root->setActive(false); }, [](Tree& t) { t.root->setActive(true); }},
         {true, true, true, true}},
        {"child off, root off, root on",
         {[](Tree& t) { t.child->setActive(false); }, [](Tree& t) { t.root->setActive(false); },
          [](Tree& t) { t.root->setActive(true); }},
         {true, false, false, true}},
        {"leaf under an inactive object",
         {[](Tree& t) { t.other->setActive(false); }, [](Tree& t) { t.leaf->setParent(t.other); }},
         {true, true, false, false}},
        {"inactive subtree moved to the top",
         {[](Tree& t) { t.root->setActive(false); }, [](Tree& t) { t.child->setParent(nullptr); }},
         {false, true, true, true}},
        {"active subtree moved under an inactive root",
         {[](Tree& t) { t.root->setActive(false); }, [](Tree& t) { t.other->setParent(t.leaf); }},
         {false, false, false, false}},
        {"a copy of a subtree with an inactive child",
         {[](Tree& t) { t.child->setActive(false); },
          [](Tree& t) {
              // The copies join the checked list, down to the grandchildren, which is as deep as
              // R's tree goes. The comparison after this step then covers the flags the copies
              // were created with.
              engine::SceneObject* copy = t.world.instantiate(t.root);
              t.all.push_back(copy);
              for (engine::SceneObject* c : copy->children()) {
                  t.all.push_back(c);
                  for (engine::SceneObject* g : c->children()) t.all.push_back(g);
              }
          }},
         {true, false, false, true}},
        {"a copy of a stored template, then its child off",
         {[](Tree& t) {
             engine::SceneObject* copy = t.world.instantiate(t.stored);
             t.all.push_back(copy);
             for (engine::SceneObject* c : copy->children()) {
                 t.all.push_back(c);
                 // Off and on again happen in one step, so what gets compared is the final state:
                 // the kept flag must have come back with the object's own flag.
                 c->setActive(false);
                 c->setActive(true);
             }
         }},
         {true, true, true, true}},
        {"stored objects switched",
         {[](Tree& t) { t.stored->setActive(false); }, [](Tree& t) { t.stored->setActive(true); }},
         {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case, so flags, parents and copies from one case cannot affect the
        // next.
        Tree t;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i](t);
            for (const engine::SceneObject* o : t.all)
                EXPECT_EQ(o->activeInHierarchy(), walkedActive(o)) << o->path() << " after step " << i;
        }
        // Agreement with the walk alone would not notice a setActive or setParent that did
        // nothing, since both sides would stay the same. The written-out flags catch that, and
        // they also cover the case without steps.
        const std::vector<bool> got{t.root->activeInHierarchy(), t.child->activeInHierarchy(),
                                    t.leaf->activeInHierarchy(), t.other->activeInHierarchy()};
        EXPECT_EQ(got, c.expected);
        // Holds in each case, including the one that ends with S switched on: a stored object is
        // not active in the hierarchy whatever its own flag says.
        EXPECT_FALSE(t.stored->activeInHierarchy());
        EXPECT_FALSE(t.storedChild->activeInHierarchy());
    }
}

}  // namespace
