#!/usr/bin/env bash
# Builds and runs the player on the bundled arena scene (extra arguments go to the player).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build >/dev/null
exec build/play scenes/arena/arena.json "$@"
