// play: the headless scene player. Everything but the process's streams lives in scene/player/.
#include <unistd.h>

#include <iostream>

#include "scene/player/Player.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const player::ParseResult parsed = player::parseArguments(args);
    if (!parsed.error.empty()) {
        std::cerr << "play: " << parsed.error << "\nRun 'play --help' for the options.\n";
        return player::kBadUsage;
    }
    // Progress only on a terminal, and not into a trace that is printing to the same terminal.
    const bool progress = isatty(STDERR_FILENO) && (parsed.options.quiet || !isatty(STDOUT_FILENO));
    return player::runPlayer(parsed.options, {std::cout, std::cerr, progress});
}
