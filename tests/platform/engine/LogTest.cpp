// The log keeps its most recent entries and counts every entry by level and by distinct text.
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes one fixed sequence into logs of four capacities, so the kept and dropped entries change
// with the bound while the sink, the level counts and the text counts must come out the same.
// Frame i writes "tick i", and frames 2, 5 and so on up to 29 write "boom" after it, so "boom" is
// the newest entry whatever the capacity.
TEST(Log, KeepsTheMostRecentEntriesAndCountsEveryOne) {
    struct Case {
        const char* name;
        std::size_t capacity;
        int writes;  // "tick N" at info, every third also "boom" at error
        // kept and dropped add up to the 40 entries in each row. At capacity 10 the survivors are
        // tick 23 and its boom, then ticks 24 to 26 and 27 to 29, each group followed by boom: 2 +
        // 4 + 4.
        std::size_t kept;
        long dropped;
        const char* oldestKept;
    };
    // 30 writes of ticks and 10 of "boom": 40 entries.
    const std::vector<Case> cases = {
        {"within the capacity: everything kept", 100, 30, 40, 0, "tick 0"},
        {"no bound", 0, 30, 40, 0, "tick 0"},
        {"over the capacity: the oldest go", 10, 30, 10, 30, "tick 23"},
        {"capacity 1", 1, 30, 1, 39, "boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log log;
        log.setCapacity(c.capacity);
        std::vector<std::string> seen;
        log.addSink([&](const engine::LogEntry& e) { seen.push_back(e.text); });
        for (int i = 0; i < c.writes; ++i) {
            log.setFrame(i);
            log.info("tick " + std::to_string(i));
            if (i % 3 == 2) log.error("boom");
        }
        EXPECT_EQ(seen.size(), 40u) << "sinks see every entry";
        EXPECT_EQ(log.entries().size(), c.kept);
        EXPECT_EQ(log.dropped(), c.dropped);
        EXPECT_EQ(log.entries().front().text, c.oldestKept);
        EXPECT_EQ(log.entries().back().text, "boom");
        EXPECT_EQ(log.count(engine::LogLevel::Info), 30);
        EXPECT_EQ(log.count(engine::LogLevel::Error), 10);
        ASSERT_EQ(log.textCounts().size(), 31u);                 // 30 ticks and "boom"
        const engine::LogTextCount& boom = log.textCounts()[3];  // after tick 0, 1, 2
        EXPECT_EQ(boom.text, "boom");
        EXPECT_EQ(boom.level, engine::LogLevel::Error);
        EXPECT_EQ(boom.count, 10);
        EXPECT_EQ(boom.firstFrame, 2);
        EXPECT_EQ(boom.lastFrame, 29);
        // The search covers kept entries only: the text table still holds "tick 0" after the entry
        // itself has been dropped.
        EXPECT_EQ(log.contains("tick 0"), c.dropped == 0);
    }
}

// The table is keyed by level and text together, and its rows stand in the order of first
// appearance: the warning row is 0, the error row 1.
TEST(Log, OneTextAtTwoLevelsCountsTwiceAndDistinctTextsAreBounded) {
    engine::Log log;
    log.warning("same");
    log.error("same");
    log.warning("same");
    ASSERT_EQ(log.textCounts().size(), 2u);
    EXPECT_EQ(log.textCounts()[0].count, 2);
    EXPECT_EQ(log.textCounts()[1].count, 1);
    for (std::size_t i = 0; i < engine::Log::kMaxDistinctTexts + 5; ++i) log.info("text " + std::to_string(i));
    EXPECT_EQ(log.textCounts().size(), engine::Log::kMaxDistinctTexts);
    EXPECT_EQ(log.uncountedEntries(), 7);  // 2 + 5 texts came after the table was full
    log.info("same");                      // not counted: no such (level, text) in the table
    EXPECT_EQ(log.uncountedEntries(), 8);
    // A pair that already has a row goes on being counted when the table is full: 2 before, 3 now.
    log.warning("same");
    EXPECT_EQ(log.textCounts()[0].count, 3);
    log.clear();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(log.textCounts().empty());
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

// Entries "0" to "4" go in, and setCapacity(2) itself removes "0", "1" and "2"; no further write
// is needed to trigger it.
TEST(Log, LoweringTheCapacityDropsAtOnce) {
    engine::Log log;
    for (int i = 0; i < 5; ++i) log.info(std::to_string(i));
    log.setCapacity(2);
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries().front().text, "3");
    EXPECT_EQ(log.dropped(), 3);
}
