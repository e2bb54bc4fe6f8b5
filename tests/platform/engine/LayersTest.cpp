// Layer names and masks, and the engine's lists of active objects (all, and by tag from the index).
#include <gtest/gtest.h>

#include <random>

#include "engine/Layers.h"

namespace {

// Keeps the order of the list, so the comparisons below check order as well as content.
std::vector<std::string> names(const std::vector<engine::SceneObject*>& list) {
    std::vector<std::string> out;
    for (auto* o : list) out.push_back(o->name());
    return out;
}

// Layers run from 0 to 31, one bit each in a 32-bit mask: layer 8 gives 1 << 8 = 256. Unnamed
// layers and indexes outside the range (-1, 32) give an empty name, whose mask is 0. An empty name
// finds no layer, although many layers have none.
TEST(Layers, DefaultAtZeroAndNamedLayers) {
    engine::World w;
    engine::Layers& l = engine::layers(w);
    l.setLayerName(8, "Enemies");
    l.setLayerName(0, "Renamed");  // layer 0 keeps its name
    struct Case {
        int index;
        const char* name;
        std::int32_t mask;
    };
    const std::vector<Case> cases = {
        {0, "Default", 1}, {8, "Enemies", 1 << 8}, {3, "", 0}, {-1, "", 0}, {32, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(l.layerToName(c.index), c.name);
        EXPECT_EQ(l.getMask(l.layerToName(c.index)), c.mask);
    }
    EXPECT_EQ(l.nameToLayer("Default"), 0);
    EXPECT_EQ(l.nameToLayer("Enemies"), 8);
    EXPECT_EQ(l.nameToLayer("Nope"), -1);
    EXPECT_EQ(l.nameToLayer(""), -1);
}

// Layer 9 is named first, so the lowest number wins and not the earliest call. The mask holds that
// one bit, 32, and not both.
TEST(Layers, SameNameTwiceGivesTheLowestLayer) {
    engine::World w;
    engine::Layers& l = engine::layers(w);
    l.setLayerName(9, "Twin");
    l.setLayerName(5, "Twin");
    EXPECT_EQ(l.getMask("Twin"), 1 << 5);
}

// D is a child of C, so it can drop out of the list without being changed itself.
TEST(TagIndex, ActiveObjectsByTagInCreationOrder) {
    engine::World w;
    auto* a = w.createObject("A");
    auto* b = w.createObject("B");
    auto* c = w.createObject("C");
    auto* d = w.createObject("D", c);
    // Tagged in another order than created: the list still follows creation order.
    d->setTag("Enemy");
    b->setTag("Enemy");
    a->setTag("Enemy");
    std::vector<engine::SceneObject*> out;
    // The same vector is passed to each call, which replaces its contents; names from an earlier
    // search would otherwise show up in the later ones.
    engine::findActiveObjectsWithTag(w, "Enemy", out);
    EXPECT_EQ(names(out), (std::vector<std::string>{"A", "B", "D"}));

    c->setActive(false);  // D is inactive in the hierarchy now
    engine::findActiveObjectsWithTag(w, "Enemy", out);
    EXPECT_EQ(names(out), (std::vector<std::string>{"A", "B"}));

    b->setTag("Friend");
    engine::findActiveObjectsWithTag(w, "Enemy", out);
    EXPECT_EQ(names(out), (std::vector<std::string>{"A"}));
    engine::findActiveObjectsWithTag(w, "Friend", out);
    EXPECT_EQ(names(out), (std::vector<std::string>{"B"}));
    engine::findActiveObjectsWithTag(w, "Untagged", out);
    EXPECT_TRUE(out.empty());  // C is untagged but inactive

    // Without a tag filter the result is still A and B: C is inactive itself and D through its
    // parent.
    engine::findActiveObjects(w, out);
    EXPECT_EQ(names(out), (std::vector<std::string>{"A", "B"}));
}

TEST(TagIndex, DestroyedObjectsLeaveTheIndex) {
    engine::World w;
    auto* a = w.createObject("A");
    auto* b = w.createObject("B");
    a->setTag("T");
    b->setTag("T");
    w.destroy(a);
    std::vector<engine::SceneObject*> out;
    engine::findActiveObjectsWithTag(w, "T", out);
    EXPECT_EQ(names(out), (std::vector<std::string>{"B"}));  // asked for destruction: not listed
    w.step(0.1f);
    // This reads the index itself, without the filter for active objects, so it shows that the
    // step really took A out. A tag nobody has gives an empty list.
    EXPECT_EQ(w.objectsWithTag("T").size(), 1u);
    EXPECT_TRUE(w.objectsWithTag("Nobody").empty());
}

}  // namespace

namespace {

// Random creation, retagging, deactivation and destruction: the index always agrees with a scan.
TEST(TagIndex, AgreesWithAScanAfterRandomChanges) {
    engine::World w;
    // A fixed seed, so a failure comes back at the same step.
    std::mt19937 rng(11);
    const std::vector<std::string> tags = {"Untagged", "A", "B", "C"};
    std::vector<engine::SceneObject*> live;
    for (int step = 0; step < 600; ++step) {
        // 0 creates, 1 and 2 retag, 3 toggles the active state and 4 destroys; retagging is twice
        // as likely because it moves objects within the index.
        const int op = static_cast<int>(rng() % 5);
        if (op == 0 || live.empty()) {
            // About one new object in three gets a parent. The check for an empty list comes
            // first, as it keeps the later rng() % live.size() from dividing by zero.
            engine::SceneObject* parent = live.empty() || rng() % 3 ? nullptr : live[rng() % live.size()];
            live.push_back(w.createObject("o" + std::to_string(step), parent));
        } else if (op == 1 || op == 2) {
            live[rng() % live.size()]->setTag(tags[rng() % tags.size()]);
        } else if (op == 3) {
            auto* o = live[rng() % live.size()];
            o->setActive(!o->activeSelf());
        } else {
            // The step completes the destruction before the list is cleaned. Filtering against
            // objects() also drops children that went with their parent, and it compares only
            // addresses, so no destroyed object is read.
            w.destroy(live[rng() % live.size()]);
            w.step(0.01f);
            std::erase_if(live, [&](engine::SceneObject* o) {
                return std::find(w.objects().begin(), w.objects().end(), o) == w.objects().end();
            });
        }
        // Compares at steps 0, 25 and so on up to 575, 24 times in all, since each comparison
        // scans every object once per tag.
        if (step % 25 != 0) continue;
        for (const std::string& tag : tags) {
            std::vector<engine::SceneObject*> fromIndex, scanned;
            engine::findActiveObjectsWithTag(w, tag, fromIndex);
            // The scan visits the objects in the world's own order, and the vectors are compared
            // element by element, so the index must agree in order too.
            for (auto* o : w.objects())
                if (o->tag() == tag && engine::isListedActive(o)) scanned.push_back(o);
            ASSERT_EQ(fromIndex, scanned) << "step " << step << " tag " << tag;
        }
    }
}

}  // namespace
