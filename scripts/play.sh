#!/usr/bin/env bash
# Builds the player, and only what it needs, then runs it on the bundled arena scene (extra
# arguments go to the player). The build folder is configured exactly as scripts/test.sh
# configures it, so the tests reuse this build of the libraries instead of making a second one.
#
# Progress goes to stderr (stdout is the player's trace): a line per stage, and while compiling
# one line per step with the steps done, the steps in all and an estimate of the time left.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "play.sh: $*" >&2; }
start=$SECONDS
say "checking the build dependencies (apt-get installs what is missing)"
say "configuring and building the player in build/ (a first build takes minutes; the steps are counted)"
# ninja prints "[done/total]" before each step; the filter adds the time left, from the pace so far.
set +e
NINJA_STATUS="[%f/%t] " BUILD_TARGET=play scripts/build.sh build -DWARNINGS_AS_ERRORS=ON 2>&1 |
  awk -v start="$(date +%s)" '
    match($0, /^\[[0-9]+\/[0-9]+\] /) {
      split(substr($0, 2, RLENGTH - 3), n, "/")
      elapsed = systime() - start
      left = (n[1] > 0 && elapsed > 0) ? int(elapsed * (n[2] - n[1]) / n[1]) : -1
      eta = left < 0 ? "" : sprintf(", about %dm%02ds left", left / 60, left % 60)
      printf "[%d/%d%s] %s\n", n[1], n[2], eta, substr($0, RLENGTH + 1)
      fflush()
      next
    }
    { print; fflush() }' >&2
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || { say "the build failed (exit status $status)"; exit "$status"; }
say "built in $((SECONDS - start)) s; running scenes/arena/arena.json"
exec build/play scenes/arena/arena.json "$@"
