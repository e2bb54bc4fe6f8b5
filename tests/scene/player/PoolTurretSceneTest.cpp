// The turret scene through the player: the trace names every spawn and return of the pool, the
// fourth shot grows it and later shots reuse returned shells in creation order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scene/player/Player.h"

namespace {

// The text of the trace lines from the pool, in order, without frame and time.
std::vector<std::string> poolLines(const std::string& trace) {
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("pool Shells: ");
        if (at != std::string::npos) out.push_back(line.substr(at + 13));
    }
    return out;
}

TEST(PoolTurretScene, TraceNamesEachSpawnAndReturn) {
    const auto parsed =
        player::parseArguments({std::string(PROJECT_SOURCE_DIR) + "/scenes/pool_turret.json", "--frames", "160"});
    ASSERT_EQ(parsed.error, "");
    std::ostringstream out, err;
    ASSERT_EQ(player::runPlayer(parsed.options, {out, err, false}), player::kRan) << err.str();
    std::vector<std::string> lines = poolLines(out.str());
    // Positions depend on the turret's turn; the first spawn's is the muzzle's at rest.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[1], "spawn #0 Shell at (0.50, 1.00, 0.87)");
    for (std::string& l : lines)
        if (l.rfind("spawn", 0) == 0) l = l.substr(0, l.find(" at ("));
    const std::vector<std::string> expected = {
        "created with 3 of Shell, may grow",
        "spawn #0 Shell",  // t = 0
        "spawn #1 Shell",  // 0.5
        "spawn #2 Shell",  // 1.0
        "grow #3 Shell",   // 1.5: three shells are still out
        "spawn #3 Shell",
        "return #0 Shell",  // 1.6 after its spawn
        "spawn #0 Shell",   // 2.0: the earliest returned shell again
        "return #1 Shell",
        "spawn #1 Shell",  // 2.5
        "return #2 Shell",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
