#pragma once
// The headless player: loads a scene, runs it for a number of frames with its input script, and
// writes the trace, the report, the picture and the comparison with a stored report.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "scene/player/Options.h"

namespace player {

enum ExitStatus { kRan = 0, kBadScene = 1, kBadUsage = 2, kExpectFailed = 3 };

struct Streams {
    std::ostream& out;  // the readable trace, --list, --check results
    std::ostream& err;  // diagnostics, differences, progress
    bool progress = false;  // show a progress line on err
};

// Runs what the options ask for and returns the exit status.
int runPlayer(const Options& options, Streams streams);

}  // namespace player
