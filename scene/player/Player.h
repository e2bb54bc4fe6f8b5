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

// 4: a scene that the script loads failed in the middle of the run; the outputs hold the run up
// to there. 5: an output could not be written (the system's reason is printed). 128 + N: signal N
// 6: a --replay run parted from its recording (the first frame that differs is named). 128 + N: signal N
// (SIGINT, SIGTERM, SIGHUP) interrupted the run; the outputs hold it up to the frame it finished.
enum ExitStatus {
    kRan = 0,
    kBadScene = 1,
    kBadUsage = 2,
    kExpectFailed = 3,
    kLoadFailed = 4,
    kWriteFailed = 5,
    kDiverged = 6,
    kInterrupted = 128
};

struct Streams {
    std::ostream& out;      // the readable trace, --list, --check results
    std::ostream& err;      // diagnostics, differences, progress
    bool progress = false;  // show a progress line on err
};

struct WindowHooks;  // Window.h

// Runs what the options ask for and returns the exit status; `hooks` let tests drive --window.
int runPlayer(const Options& options, Streams streams, const WindowHooks* hooks = nullptr);

}  // namespace player
