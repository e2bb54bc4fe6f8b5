// The main-thread queue under real threads (also run under ThreadSanitizer: label `threads`).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "engine/MainThreadQueue.h"

using engine::DueTime;
using engine::MainThreadQueue;

// Order is checked per producer only; how the posts of different producers interleave is left
// open. The drains run while the producers are still posting, so both sides use the queue at the
// same time.
TEST(MainThreadQueueThreads, SixteenProducersOfTwentyThousandPostsLoseNothingAndKeepTheirOrder) {
    constexpr int kProducers = 16;
    constexpr int kPosts = 20000;
    MainThreadQueue q;
    // Touched by the drained work only, that is on this thread.
    std::vector<int> next(kProducers, 0);
    long ran = 0;
    long outOfOrder = 0;
    std::atomic<int> done{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPosts; ++i)
                q.post([&, p, i] {
                    // next[p] is the index expected from producer p. Setting it to i + 1 instead
                    // of adding 1 picks the sequence up again after a gap, so one missing post
                    // counts as one error and not as an error for each post that follows.
                    if (next[p] != i) ++outOfOrder;
                    next[p] = i + 1;
                    ++ran;
                });
            done.fetch_add(1);
        });
    double now = 0;
    while (done.load() < kProducers) q.drain(now += 0.01);
    for (auto& t : producers) t.join();
    // Posts may arrive after the loop's last drain has begun. With the producers joined no more
    // can come, so this drain picks up the rest; without it ran could fall short of 320000.
    q.drain(now += 0.01);
    EXPECT_EQ(ran, static_cast<long>(kProducers) * kPosts);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(q.pending(), 0u);
    for (int p = 0; p < kProducers; ++p) EXPECT_EQ(next[p], kPosts) << "producer " << p;
}

TEST(MainThreadQueueThreads, AnnouncedReportsRunWhenDueInAnnouncementOrderHoweverTheThreadHandsThemOver) {
    constexpr int kReports = 300;
    for (unsigned seed : {1u, 2u, 3u}) {
        MainThreadQueue q;
        // Reports 0, 1 and 2 are due at 0.002, 0.001 and 0, so within a step the announcement
        // order is the opposite of the time order, and running them as announced would fail.
        std::vector<DueTime> dues;
        // Three reports per 0.01 s step, announced from the last to the first time of a step.
        for (int i = 0; i < kReports; ++i) dues.push_back(q.expect(0.01 * (i / 3) + 0.001 * (2 - i % 3)));
        std::vector<DueTime> handOrder = dues;
        std::shuffle(handOrder.begin(), handOrder.end(), std::mt19937(seed));

        std::mutex m;
        std::condition_variable wake;
        // Taking the mutex keeps the notification from falling between the reporter's fruitless
        // search and its wait. Such a wake-up would be lost, and the reporter could sleep on with
        // reports still to hand over.
        const int listener = q.addDrainListener([&] {
            std::lock_guard lock(m);
            wake.notify_all();
        });
        std::vector<std::pair<double, std::uint64_t>> ran;  // this thread only
        std::thread reporter([&] {
            std::unique_lock lock(m);
            while (!handOrder.empty()) {
                // Whatever has been reached goes over, in the shuffled order.
                auto it =
                    std::find_if(handOrder.begin(), handOrder.end(), [&](const DueTime& d) { return q.reached(d); });
                if (it == handOrder.end()) {
                    // No predicate is needed: after any wake-up, a spurious one included, the loop
                    // searches the list again.
                    wake.wait(lock);
                    continue;
                }
                // Copied because the erase on the next line invalidates the iterator.
                const DueTime d = *it;
                handOrder.erase(it);
                // The mutex is released during the hand-over so that the drain listener, which
                // needs it too, is not held up by the reporter's calls into the queue.
                lock.unlock();
                q.post(d, [&ran, d] { ran.emplace_back(d.time, d.order); });
                q.settle(d);
                lock.lock();
            }
        });
        // Total run after each drain. The first, at 0.0025, covers 0, 0.001 and 0.002, giving 3;
        // each later one adds 3 more until all 300 have run.
        std::vector<std::size_t> ranByDrain;
        // The last report is due at 0.992 and the drain of step 99 comes at 0.9925. Steps 100 and
        // 101 follow it and must add nothing.
        for (int step = 0; step <= kReports / 3 + 1; ++step) {
            q.drain(0.01 * step + 0.0025);
            ranByDrain.push_back(ran.size());
        }
        // Joined before the listener is removed, since the reporter depends on the listener's
        // wake-ups to finish.
        reporter.join();
        q.removeDrainListener(listener);

        ASSERT_EQ(ran.size(), static_cast<std::size_t>(kReports)) << "seed " << seed;
        std::vector<std::pair<double, std::uint64_t>> expected;
        for (const DueTime& d : dues) expected.emplace_back(d.time, d.order);
        // Pairs compare by time first and by announcement number second, which is the order the
        // queue has to keep.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ran, expected) << "seed " << seed;
        // The drain at 0.01 * step + 0.0025 runs exactly the reports due by then.
        for (std::size_t step = 0; step < ranByDrain.size(); ++step)
            EXPECT_EQ(ranByDrain[step], std::min<std::size_t>(kReports, 3 * (step + 1)))
                << "seed " << seed << ", drain " << step;
    }
}
