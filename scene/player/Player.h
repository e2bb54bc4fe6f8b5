#pragma once
// The headless player: loads a scene, runs it for a number of frames with its input script, and
// writes the trace, the report, the picture and the comparison with a stored report.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace player {

enum ExitStatus { kRan = 0, kBadScene = 1, kBadUsage = 2, kExpectFailed = 3 };

struct Options {
    enum class Mode { Run, Check, List, Help };
    Mode mode = Mode::Run;
    std::string scene;
    long frames = 300;
    double dt = 1.0 / 60.0;
    std::optional<double> fixedDt;       // overrides the scene's settings
    std::optional<std::uint32_t> seed;   // overrides the scene's settings
    bool quiet = false;
    std::string tracePath, reportPath, svgPath, expectPath;
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: bad usage
};

ParseResult parseArguments(const std::vector<std::string>& args);
std::string helpText();

struct Streams {
    std::ostream& out;  // the readable trace, --list, --check results
    std::ostream& err;  // diagnostics, differences, progress
    bool progress = false;  // show a progress line on err
};

// Runs what the options ask for and returns the exit status.
int runPlayer(const Options& options, Streams streams);

}  // namespace player
