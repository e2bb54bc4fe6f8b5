// The main-thread queue's order: plain work at the next drain, announced work when its device time
// is due, in announcement order. The tests that run real threads are in MainThreadQueueThreadTest.
#include "engine/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/World.h"
#include "support/CaseName.h"

using engine::DueTime;
using engine::MainThreadQueue;

// A drain runs only the work that was posted before it began. What "b" posts stays pending for the
// next drain, so work that keeps posting more cannot hold a frame up for ever.
TEST(MainThreadQueue, PlainWorkRunsAtTheNextDrainInPostingOrder) {
    MainThreadQueue q;
    std::vector<std::string> ran;
    q.post([&] { ran.push_back("a"); });
    q.post([&] {
        ran.push_back("b");
        q.post([&] { ran.push_back("posted while draining"); });
    });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(q.drain(0).ran, 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(q.pending(), 1u);
    q.drain(0);
    EXPECT_EQ(ran.back(), "posted while draining");
    EXPECT_EQ(q.pending(), 0u);
}

namespace {
struct Announced {
    const char* name;
    double due;
};
// drains and runs go together index by index and must have the same length.
struct DueCase {
    const char* what;
    std::vector<Announced> announced;            // in announcement order; posted in reverse
    std::vector<double> drains;                  // drain times
    std::vector<std::vector<std::string>> runs;  // what each drain runs
};
// GoogleTest finds this by name and prints the case's text instead of its raw bytes.
void PrintTo(const DueCase& c, std::ostream* os) { *os << c.what; }
}  // namespace

class MainThreadQueueDue : public ::testing::TestWithParam<DueCase> {};

// Takes announced work through its three steps: expect() reserves a place and returns the handle,
// post() hands over the work for it, and settle() says that nothing more will come for it.
TEST_P(MainThreadQueueDue, RunsWhenDueInAnnouncementOrder) {
    const DueCase& c = GetParam();
    MainThreadQueue q;
    std::vector<DueTime> dues;
    // The order of these calls breaks ties between equal due times.
    for (const Announced& a : c.announced) dues.push_back(q.expect(a.due));
    std::vector<std::string> ran;
    // Handed over in the reverse order: the order of the hand-over must not matter.
    for (std::size_t i = c.announced.size(); i-- > 0;) {
        // The name is copied into the lambda, which runs later, inside drain().
        q.post(dues[i], [&ran, name = c.announced[i].name] { ran.emplace_back(name); });
        q.settle(dues[i]);
    }
    // Guards the indexing of runs in the loop below.
    ASSERT_EQ(c.drains.size(), c.runs.size());
    for (std::size_t d = 0; d < c.drains.size(); ++d) {
        ran.clear();
        const auto result = q.drain(c.drains[d]);
        EXPECT_EQ(ran, c.runs[d]) << c.what << ", drain at " << c.drains[d];
        EXPECT_EQ(result.ran, static_cast<int>(c.runs[d].size()));
        EXPECT_EQ(result.late, 0);
    }
}

// In the first row the drain at 0.15 runs only "early" (0.1); the one at 0.3 runs "middle" (0.2)
// before "late" (0.3), whatever order they were announced in. A due time equal to the drain's time
// counts as due.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainThreadQueueDue,
    ::testing::Values(DueCase{"by due time",
                              {{"late", 0.3}, {"early", 0.1}, {"middle", 0.2}},
                              {0.15, 0.3},
                              {{"early"}, {"middle", "late"}}},
                      DueCase{"same time: announcement order",
                              {{"first", 0.2}, {"second", 0.2}, {"third", 0.2}},
                              {0.2},
                              {{"first", "second", "third"}}},
                      DueCase{"nothing due yet", {{"later", 1.0}}, {0.5, 0.99, 1.0}, {{}, {}, {"later"}}},
                      DueCase{"due exactly at the drain's time", {{"now", 0.25}}, {0.25}, {{"now"}}}),
    testing_support::NameFromWhat{});

TEST(MainThreadQueue, ReachedOnlyByADrainThatBeganAfterTheAnnouncement) {
    MainThreadQueue q;
    q.drain(1.0);
    // Due at once, announced after this frame's drain: held back until the next one.
    const DueTime now = q.expect(1.0);
    // The drain at 1.2 passes 1.0 but not 1.5, so the two handles are reached one drain apart.
    const DueTime later = q.expect(1.5);
    EXPECT_FALSE(q.reached(now));
    EXPECT_FALSE(q.reached(later));
    // Settled first, so that the drains have no outstanding report to wait for.
    q.settle(now);
    q.settle(later);
    q.drain(1.2);
    EXPECT_TRUE(q.reached(now));
    EXPECT_FALSE(q.reached(later));
    q.drain(1.5);
    EXPECT_TRUE(q.reached(later));
}

TEST(MainThreadQueue, AWaitThatGivesUpCountsTheLateReportsWhichRunWhenTheyArrive) {
    MainThreadQueue q;
    // With a bound of zero the drain gives up at once on a report that is due but not settled, so
    // the test needs no real waiting.
    q.setWaitBound(std::chrono::milliseconds(0));
    const DueTime due = q.expect(0.5);
    bool ran = false;
    const auto first = q.drain(1.0);
    EXPECT_EQ(first.late, 1);
    EXPECT_EQ(first.ran, 0);
    q.post(due, [&] { ran = true; });
    q.settle(due);
    // Due at 0.5 but handed over after the drain at 1.0: the work is not dropped, it runs in the
    // next drain, which itself counts nothing as late.
    const auto second = q.drain(1.1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(second.late, 0);
}

TEST(MainThreadQueue, DrainListenersHearEveryDrainUntilRemoved) {
    MainThreadQueue q;
    int heard = 0;
    // The id is the only handle for removal; after it is used, the third drain goes unheard and
    // the count stays at 2.
    const int id = q.addDrainListener([&] { ++heard; });
    q.drain(0.1);
    q.drain(0.2);
    q.removeDrainListener(id);
    q.drain(0.3);
    EXPECT_EQ(heard, 2);
}

TEST(World, DrainsAnnouncedWorkByTheDeviceTimeTheClocksShow) {
    engine::World w;
    std::vector<long> ranInFrame;
    const DueTime due = w.mainThread().expect(0.25);
    w.mainThread().post(due, [&] { ranInFrame.push_back(w.time().frameCount()); });
    w.mainThread().settle(due);
    // Each step drains first, at the device time the clocks show: 0, 0.1, 0.2, 0.3, 0.4.
    for (int i = 0; i < 5; ++i) w.step(0.1f);
    // Due at 0.25: the steps at 0, 0.1 and 0.2 come too early and the one at 0.3 is the first to
    // reach it. Three frames are complete by then, so the frame count reads 3.
    EXPECT_EQ(ranInFrame, (std::vector<long>{3}));
}
