// Interned names: one number per text for the life of the process, read back while other threads
// intern more (scenes load on several threads).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fsm/Variables.h"

namespace {

// "t<thread>_<i>" or "shared<i>", spelled out piece by piece.
std::string nameOf(const char* prefix, int thread, int i) {
    std::string out = prefix;
    if (thread >= 0) out.append(std::to_string(thread)).append("_");
    out.append(std::to_string(i));
    return out;
}

TEST(InternedNames, EachTextHasOneNumberReadBackWhileOthersIntern) {
    EXPECT_EQ(fsm::internName(""), 0u);
    EXPECT_EQ(fsm::internedName(0), "");
    constexpr int kThreads = 8;
    constexpr int kNames = 6000;  // more than one page of the table per thread
    std::vector<std::vector<std::uint32_t>> ids(kThreads, std::vector<std::uint32_t>(kNames));
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &ids, &wrong] {
            for (int i = 0; i < kNames; ++i) {
                // Half the names are shared by every thread, half are the thread's own.
                const std::string name = i % 2 ? nameOf("shared", -1, i) : nameOf("t", t, i);
                const std::uint32_t id = fsm::internName(name);
                ids[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)] = id;
                if (fsm::internedName(id) != name || fsm::internName(name) != id) ++wrong[static_cast<std::size_t>(t)];
                // An earlier name of this thread still reads back as it was.
                const int back = i / 2 * 2;
                if (fsm::internedName(ids[static_cast<std::size_t>(t)][static_cast<std::size_t>(back)]) !=
                    nameOf("t", t, back))
                    ++wrong[static_cast<std::size_t>(t)];
            }
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
        for (int i = 1; i < kNames; i += 2)
            EXPECT_EQ(ids[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)],
                      ids[0][static_cast<std::size_t>(i)])
                << "a shared name has one number";
        EXPECT_NE(ids[static_cast<std::size_t>(t)][0], ids[(t + 1) % kThreads][0]) << "names of their own differ";
    }
}

}  // namespace
