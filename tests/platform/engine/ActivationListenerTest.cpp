// An object's activation listener hears every change of its active-in-hierarchy flag, whether it
// comes from its own flag, an ancestor's or a change of parent, and nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"

namespace {

// Each call becomes one string of name, sign and listener key, so C going inactive under key 1 is
// stored as "C-1". Listeners on different objects share the one list, which lets a case check the
// order between objects as well as the calls themselves.
class Recorder : public engine::ActivationListener {
public:
    std::vector<std::string> heard;
    void activeInHierarchyChanged(engine::SceneObject& o, bool active) override {
        heard.push_back(o.name() + (active ? "+" : "-") + std::to_string(o.activationListenerKey()));
    }
};

// R holds C, C holds L, and O stands apart. The members are initialised in declaration order, so
// the world must come first and each parent before its child. R and O get no listener, so their
// own changes never show up in the expected lists.
struct Tree {
    engine::World world;
    engine::SceneObject* root = world.createObject("R");
    engine::SceneObject* child = world.createObject("C", root);
    engine::SceneObject* leaf = world.createObject("L", child);
    engine::SceneObject* other = world.createObject("O");
    Recorder rec;
    Tree() {
        child->setActivationListener(&rec, 1);
        leaf->setActivationListener(&rec, 2);
    }
};

TEST(ActivationListener, HearsEveryChangeOfActiveInHierarchy) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> act;
        std::vector<std::string> expected;
    };
    // Where both are affected, the parent is heard before the child, going off and coming on
    // alike: C before L.
    const std::vector<Case> cases = {
        {"own flag off, then on",
         [](Tree& t) {
             t.child->setActive(false);
             t.child->setActive(true);
         },
         {"C-1", "L-2", "C+1", "L+2"}},
        {"an ancestor's flag", [](Tree& t) { t.root->setActive(false); }, {"C-1", "L-2"}},
        {"a flag already set changes nothing", [](Tree& t) { t.child->setActive(true); }, {}},
        {"an inactive descendant does not change",
         [](Tree& t) {
             // L goes off first and is heard alone. When R then goes off, L was already inactive,
             // so just C is added.
             t.leaf->setActive(false);
             t.root->setActive(false);
         },
         {"L-2", "C-1"}},
        {"own flag while the parent is inactive",
         [](Tree& t) {
             // With R off, C is already inactive in the hierarchy. Switching its own flag off and
             // on leaves the combined result false, so nothing follows the first pair.
             t.root->setActive(false);
             t.child->setActive(false);
             t.child->setActive(true);
         },
         {"C-1", "L-2"}},
        {"moved under an inactive parent and back",
         [](Tree& t) {
             t.other->setActive(false);
             t.child->setParent(t.other);
             t.child->setParent(t.root);
         },
         {"C-1", "L-2", "C+1", "L+2"}},
        {"moved between active parents", [](Tree& t) { t.child->setParent(t.other); }, {}},
        {"removed listener",
         [](Tree& t) {
             t.child->setActivationListener(nullptr);
             t.root->setActive(false);
         },
         {"L-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree per case keeps flags, parents and heard calls from leaking into the next
        // one.
        Tree t;
        c.act(t);
        EXPECT_EQ(t.rec.heard, c.expected);
    }
}

TEST(ActivationListener, StoredObjectsAreNeverActiveAndStayOutOfTheScene) {
    engine::World world;
    engine::SceneObject* stored = world.createStoredObject("Shell");
    engine::SceneObject* tip = world.createStoredObject("Tip", stored);
    Recorder rec;
    stored->setActivationListener(&rec);
    stored->setActive(false);
    stored->setActive(true);
    // The own flag did go off and on again, but the hierarchy flag was false throughout, so there
    // was no change to hear.
    EXPECT_TRUE(rec.heard.empty());
    EXPECT_TRUE(stored->activeSelf());
    EXPECT_FALSE(stored->activeInHierarchy());
    EXPECT_FALSE(tip->activeInHierarchy());
    EXPECT_EQ(tip->parent(), stored);
    EXPECT_TRUE(world.objects().empty());
    EXPECT_EQ(world.find("Shell"), nullptr);
    stored->setTag("Enemy");
    EXPECT_TRUE(world.objectsWithTag("Enemy").empty());
    // Scene objects and stored ones are not mixed in one tree.
    engine::SceneObject* live = world.createObject("Live");
    live->setParent(stored);
    // The refused move leaves the object at the top level, where its parent is null.
    EXPECT_EQ(live->parent(), nullptr);
}

}  // namespace
