#include "scene/player/Interrupt.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>

namespace player {

namespace {

volatile std::sig_atomic_t caughtSignal = 0;

void onSignal(int signal) { caughtSignal = signal; }

}  // namespace

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Not restarted: a write to a reader that stalls returns (OutputFile gives up on it), so the run
    // can end; the reset lets a second signal end the process at once.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int interruption() { return caughtSignal; }

void setInterruption(int signal) { caughtSignal = signal; }

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            break;
    }
    static thread_local char buf[24];
    std::snprintf(buf, sizeof buf, "signal %d", signal);
    return buf;
}

}  // namespace player
