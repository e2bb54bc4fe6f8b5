#pragma once
// Signals that end a run in good order: SIGINT, SIGTERM and SIGHUP only ask the run to stop, so it
// finishes the frame, writes and closes every output (saying it was interrupted), removes its
// temporary save folder and exits with 128 + the signal's number. A second one ends the process at
// once. SIGPIPE is ignored: a closed stdout is a write that fails with its reason, not a death.
namespace player {

// Installs the handlers (the player's main does, before anything runs).
void catchInterrupts();
// The signal that asked the run to stop, or 0.
int interruption();
// "SIGINT", "SIGTERM", "SIGHUP" (or "signal N").
const char* signalName(int signal);
// For tests that run the player in-process: as if `signal` had arrived (0 clears it).
void setInterruption(int signal);

}  // namespace player
