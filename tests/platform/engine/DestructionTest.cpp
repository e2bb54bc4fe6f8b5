// End-of-frame destruction of many things at once: hooks in order, every list swept, survivors kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/World.h"

namespace {

// Writes its disable and destroy hooks as "name:hook" lines in a list shared by the objects of a
// world, so one comparison covers both which hooks ran and their order across objects.
class Journal : public engine::Component {
public:
    const char* typeName() const override { return "Journal"; }
    // Both hooks use this pointer without a null check, so it must be set before the component can
    // be disabled or destroyed.
    std::vector<std::string>* out = nullptr;
    void onDisable() override { out->push_back(gameObject().name() + ":disable"); }
    void onDestroy() override { out->push_back(gameObject().name() + ":destroy"); }
};

// Never ends by itself, so a drop in the world's routine count can only come from its being
// stopped.
engine::Routine forever(int* steps) {
    for (;;) {
        ++*steps;
        co_await engine::nextFrame();
    }
}

std::vector<std::string> names(const std::vector<engine::SceneObject*>& list) {
    std::vector<std::string> out;
    for (const engine::SceneObject* o : list) out.push_back(o->name());
    return out;
}

}  // namespace

// Each row builds the same five objects, runs a frame, requests the destructions, then runs one
// more frame and compares the hooks and the world's lists.
TEST(Destruction, ManyThingsInOneFrame) {
    struct Case {
        const char* name;
        std::vector<std::string> destroy;  // object names; "B.journal" destroys B's component only
        // The exact order: requests are served in the order made, as A2 before A1 in the
        // children-only row, and a parent's children come before the parent. Asking for A1 and
        // then A must not give A1 its hooks twice.
        std::vector<std::string> hooks;
        std::vector<std::string> objects;  // left, creation order
        std::vector<std::string> tagged;   // objects tagged "T" left
        std::vector<std::string> childrenOfA;
        int colliders;  // colliders of the world left
    };
    // A (tagged) with children A1 (tagged) and A2; B (tagged); C. Each has a Journal and a collider.
    const std::vector<Case> cases = {
        {"a parent takes its children, children's hooks first",
         {"A"},
         {"A1:disable", "A1:destroy", "A2:disable", "A2:destroy", "A:disable", "A:destroy"},
         {"B", "C"},
         {"B"},
         {},
         2},
        {"a child and its parent in the same frame: each once",
         {"A1", "A"},
         {"A1:disable", "A1:destroy", "A2:disable", "A2:destroy", "A:disable", "A:destroy"},
         {"B", "C"},
         {"B"},
         {},
         2},
        {"children only: the parent keeps the rest",
         {"A2", "A1"},
         {"A2:disable", "A2:destroy", "A1:disable", "A1:destroy"},
         {"A", "B", "C"},
         {"A", "B"},
         {},
         3},
        {"a component alone leaves its object",
         {"B.journal", "C"},
         {"B:disable", "B:destroy", "C:disable", "C:destroy"},
         {"A", "A1", "A2", "B"},
         {"A", "A1", "B"},
         {"A1", "A2"},
         4},
        {"everything",
         {"C", "B", "A"},
         {"C:disable", "C:destroy", "B:disable", "B:destroy", "A1:disable", "A1:destroy", "A2:disable", "A2:destroy",
          "A:disable", "A:destroy"},
         {},
         {},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> hooks;  // outlives the world, whose teardown runs hooks too
        engine::World w;
        // Creation order matters, since the expected object lists follow it. The journal gets its
        // list at once, before any hook can need it.
        auto make = [&](const char* name, engine::SceneObject* parent, bool tagged) {
            engine::SceneObject* o = w.createObject(name, parent);
            if (tagged) o->setTag("T");
            o->addComponent<Journal>()->out = &hooks;
            o->addComponent<engine::SphereCollider>();
            return o;
        };
        engine::SceneObject* a = make("A", nullptr, true);
        make("A1", a, true);
        make("A2", a, false);
        make("B", nullptr, true);
        make("C", nullptr, false);
        int steps = 0;
        for (engine::SceneObject* o : w.objects()) o->getComponent<Journal>()->startRoutine(forever(&steps));
        w.step(0.1f);
        for (const std::string& d : c.destroy) {
            // "B.journal" splits at the dot: the part before it names the object, and only that
            // object's Journal is destroyed.
            const auto dot = d.find('.');
            engine::SceneObject* o = w.find(dot == std::string::npos ? d : d.substr(0, dot));
            // A name the world lookup does not give is sought under A. This works after A itself
            // has been marked, because destruction waits for the end of the frame.
            if (!o) o = a->find(d);
            ASSERT_NE(o, nullptr) << d;
            if (dot == std::string::npos) w.destroy(o);
            else w.destroy(o->getComponent<Journal>());
        }
        // Emptied after the requests and before the step, so the comparison accepts only hooks
        // that run during the step. Hooks run straight from destroy() would be lost here and fail
        // the row.
        hooks.clear();
        w.step(0.1f);
        EXPECT_EQ(hooks, c.hooks);
        EXPECT_EQ(names(w.objects()), c.objects);
        EXPECT_EQ(names(w.objectsWithTag("T")), c.tagged);
        // Children are compared only where A survives; in the other rows the expected list is not
        // read.
        if (engine::SceneObject* left = w.find("A")) {
            EXPECT_EQ(names(left->children()), c.childrenOfA);
        }
        int colliders = 0;
        // The instance list is not limited to one world, hence the filter on the collider's world.
        for (const engine::Collider* col : engine::Collider::instances())
            if (&col->world() == &w) ++colliders;
        EXPECT_EQ(colliders, c.colliders);
        // Every routine of a destroyed component has ended; the others go on.
        const int journals = static_cast<int>(c.objects.size()) - (c.destroy.front() == "B.journal" ? 1 : 0);
        // One routine was started per Journal. In the "B.journal" row four objects remain but B
        // has lost its Journal, so 3 routines are left. The test looks only at the first entry of
        // destroy, so "B.journal" must come first in its row.
        EXPECT_EQ(w.routines().count(), journals);
        std::size_t components = 0;
        for (engine::SceneObject* o : w.objects()) components += o->components().size();
        // The world's own component list must agree with the sum over the surviving objects, or a
        // destroyed component was left behind in one of them.
        EXPECT_EQ(w.components().size(), components);
    }
}
