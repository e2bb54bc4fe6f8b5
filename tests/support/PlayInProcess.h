#pragma once
// The player run inside the test process, as `play ARGS...` runs it, with its output captured.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scene/player/Player.h"

namespace testing_support {

struct Played {
    int status = -1;
    std::string out, err;
};

// `args` must parse (a test of bad usage calls parseArguments itself).
inline Played play(const std::vector<std::string>& args, const player::WindowHooks* hooks = nullptr) {
    const player::ParseResult parsed = player::parseArguments(args);
    EXPECT_EQ(parsed.error, "") << (args.empty() ? "" : args.front());
    std::ostringstream out, err;
    Played p;
    p.status = player::runPlayer(parsed.options, {out, err, false}, hooks);
    p.out = out.str();
    p.err = err.str();
    return p;
}

}  // namespace testing_support
