// The free-slot index against a plain model, and a pool's first free object as activation changes.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/World.h"
#include "game/scripts/Pooler.h"

namespace {

// The ordered set's first element is the lowest free slot by definition, which makes it a simple
// reference for first(). Both get the same changes and are compared after each one.
TEST(FreeSlotIndex, LowestFreeSlotAgreesWithASortedSetModel) {
    struct Case {
        const char* what;
        std::size_t size;
        std::size_t stride;  // slots touched in each round, walking with this stride
    };
    const std::vector<Case> cases = {
        {"one word", 10, 3},
        {"two levels", 1000, 37},
        {"three levels", 10000, 613},
        {"top level grows", 300000, 7919},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::FreeSlotIndex index;
        std::set<std::size_t> model;
        index.resize(c.size / 2);
        EXPECT_EQ(index.first(), game::FreeSlotIndex::kNone);
        std::size_t slot = 0;
        for (int round = 0; round < 2000; ++round) {
            // The first 500 rounds walk half the final size. The model isn't touched here, so a
            // bit lost in growth shows up as a mismatch.
            if (round == 500) index.resize(c.size);  // growth keeps what was set
            const std::size_t limit = index.size();
            slot = (slot + c.stride) % limit;
            // Two rounds set and the third clears, often a slot that was never set. With size 10
            // the limit is 5 at first: slots 3 and 1 are set, then 4 is cleared without effect,
            // and first() goes 3, 1, 1.
            if (round % 3 == 2) {
                index.clear(slot);
                model.erase(slot);
            } else {
                index.set(slot);
                model.insert(slot);
            }
            ASSERT_EQ(index.test(slot), model.count(slot) == 1);
            ASSERT_EQ(index.first(), model.empty() ? game::FreeSlotIndex::kNone : *model.begin()) << round;
        }
        // Walks a copy, since the loop erases from the model. In ascending order each clear
        // removes the current lowest slot, so first() has to move up to the next one every time
        // until none is left.
        for (std::size_t s : std::vector<std::size_t>(model.begin(), model.end())) {
            index.clear(s);
            model.erase(s);
            ASSERT_EQ(index.first(), model.empty() ? game::FreeSlotIndex::kNone : *model.begin());
        }
        index.set(c.size + 5);  // outside: ignored
        EXPECT_EQ(index.first(), game::FreeSlotIndex::kNone);
    }
}

// Activation is changed on the objects themselves, never through the pool, which has to keep its
// answer current by itself.
TEST(Pooler, FirstFreeFollowsActivationFromAnySource) {
    engine::World world;
    game::Pooler pool(world, "P");
    engine::SceneObject* holder = world.createObject("Holder");
    std::vector<engine::SceneObject*> objs;
    for (int i = 0; i < 4; ++i) {
        objs.push_back(world.createObject("O" + std::to_string(i)));
        // Object 2 alone enters the pool active, so it counts as in use from the moment it is
        // added.
        if (i != 2) objs.back()->setActive(false);
        pool.add(objs.back());
    }
    EXPECT_EQ(pool.inUse(), 1);
    EXPECT_EQ(pool.firstFree(), objs[0]);
    objs[0]->setActive(true);
    objs[1]->setActive(true);
    EXPECT_EQ(pool.firstFree(), objs[3]);
    // Object 3 has been free for longer, but the lowest index wins, not the order of freeing.
    objs[2]->setActive(false);
    EXPECT_EQ(pool.firstFree(), objs[2]);
    // Under an inactive parent an object is free, whatever its own flag.
    holder->setActive(false);
    objs[1]->setParent(holder);
    EXPECT_EQ(pool.firstFree(), objs[1]);
    EXPECT_EQ(pool.indexOf(objs[3]), 3);
    EXPECT_EQ(pool.indexOf(holder), -1);
    // After release the objects still exist but no longer report activation changes to the pool.
    pool.release();
    EXPECT_EQ(objs[0]->activationListener(), nullptr);
}

}  // namespace
