// Comparison of a run's report with a stored one.
#include <gtest/gtest.h>

#include "scene/player/Expect.h"

using player::Json;

// Changes one place in a copy of a report and checks which paths compareReports returns, then
// checks how differences are printed and how near two numbers must be. The paths are JSON pointers
// with a readable label after an array index, taken from the entry's own names, such as
// /objects/0[Player]/position/2.
TEST(Expect, DifferencesNameTheirJsonLocation) {
    const Json base = Json::parse(R"({
        "frames": 300,
        "objects": [ { "path": "Player", "position": [1.0, 2.0, 3.0], "activeSelf": true },
                     { "path": "Player/Arm", "position": [0.0, 0.0, 0.0], "activeSelf": true } ],
        "machines": [ { "object": "Player", "name": "Move", "activeState": "Idle" } ],
        "log": [ { "frame": 1, "level": "info", "text": "hi" } ]
    })");
    struct Case {
        const char* name;
        const char* pointer;  // where to change the actual report
        Json value;
        std::vector<std::string> paths;  // expected difference paths
    };
    // Against 3.0, the value 3.0001 is off by about 0.003 percent and passes, while 3.01 is off by
    // about 0.3 percent and is reported. 300 and 300.0 agree, but true and 1 differ in kind.
    const std::vector<Case> cases = {
        {"same", "/frames", 300, {}},
        {"int and float agree", "/frames", 300.0, {}},
        {"tiny relative difference", "/objects/0/position/2", 3.0001, {}},
        {"near zero absolute", "/objects/1/position/0", 1e-6, {}},
        {"real difference", "/objects/0/position/2", 3.01, {"/objects/0[Player]/position/2"}},
        {"state", "/machines/0/activeState", "Run", {"/machines/0[Player Move]/activeState"}},
        {"kind", "/objects/1/activeSelf", 1, {"/objects/1[Player/Arm]/activeSelf"}},
        {"extra key", "/objects/1/extra", true, {"/objects/1[Player/Arm]/extra"}},
        {"longer list", "/log/1", Json{{"frame", 2}}, {"/log/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json actual = base;
        // Indexing by pointer creates what is missing: "/objects/1/extra" adds a member and
        // "/log/1" lengthens the list of one to two.
        actual[Json::json_pointer(c.pointer)] = c.value;
        std::vector<std::string> got;
        for (const player::Difference& d : player::compareReports(base, actual)) got.push_back(d.path);
        EXPECT_EQ(got, c.paths);
    }
}

TEST(Expect, MissingPartsAndTheFormattedLines) {
    const Json expected = Json::parse(R"({ "a": 1, "list": [1, 2, 3] })");
    const Json actual = Json::parse(R"({ "list": [1, 5] })");
    const auto diffs = player::compareReports(expected, actual);
    ASSERT_EQ(diffs.size(), 3u);
    EXPECT_EQ(player::formatDifferences(diffs),
              "  /a: expected 1, actual (missing)\n"
              "  /list/1: expected 2, actual 5\n"
              "  /list/2: expected 3, actual (missing)\n");
    EXPECT_EQ(player::formatDifferences(diffs, 1), "  /a: expected 1, actual (missing)\n  ... and 2 more\n");
}

TEST(Expect, ToleranceIsRelativeAndAbsoluteNearZero) {
    const player::Tolerance tol;
    // Near 1000 the gap of 0.09 is 9e-5 of the value and passes, while 0.2 is 2e-4 and fails.
    // Around zero a relative measure allows nothing, so a fixed margin between 5e-6 and 5e-5
    // decides.
    EXPECT_TRUE(player::numbersClose(1000.0, 1000.09, tol));
    EXPECT_FALSE(player::numbersClose(1000.0, 1000.2, tol));
    EXPECT_TRUE(player::numbersClose(0.0, 5e-6, tol));
    EXPECT_FALSE(player::numbersClose(0.0, 5e-5, tol));
}
