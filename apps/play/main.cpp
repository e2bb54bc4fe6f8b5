// play: the headless scene player. Everything but the process's streams lives in scene/player/.
#include <unistd.h>

#include <iostream>

#include "scene/player/Interrupt.h"
#include "scene/player/Output.h"
#include "scene/player/Player.h"

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGHUP end the run after its frame with every output written; a closed
    // stdout is a failed write, not SIGPIPE.
    player::catchInterrupts();
    // stdout through a checked writer: a closed stdout or a full disk is an error, not a silent loss.
    // Attached first, so that a closed descriptor 1 is held before any file is opened.
    player::OutputFile out;
    out.attach(STDOUT_FILENO, "stdout");
    std::vector<std::string> args(argv + 1, argv + argc);
    const player::ParseResult parsed = player::parseArguments(args);
    if (!parsed.error.empty()) {
        std::cerr << "play: " << parsed.error << "\nRun 'play --help' for the options.\n";
        return player::kBadUsage;
    }
    // Progress only on a terminal, and not into a trace that is printing to the same terminal.
    const bool progress = isatty(STDERR_FILENO) && (parsed.options.quiet || !isatty(STDOUT_FILENO));
    int status = player::runPlayer(parsed.options, {out, std::cerr, progress});
    if (!out.close()) {
        std::cerr << "play: cannot write to stdout: " << out.error() << '\n';
        if (status == player::kRan) status = player::kWriteFailed;
    }
    return status;
}
