#!/usr/bin/env bash
# Behaviour coverage of the bundled scenes: runs every scene that has a stored report
# (scenes/expected/<name>.json for scenes/<name>.json, in subfolders too) with --coverage, as the
# regression tests run it, and prints one table: per scene file, in total, what no run reached,
# and every registered type and enum member with its uses. PLAY names the player (default
# build/play, built by scripts/play.sh); COVERAGE_DIR keeps the coverage files (default: a
# temporary folder, removed at exit).
set -euo pipefail
cd "$(dirname "$0")/.."
play=${PLAY:-build/play}
[ -x "$play" ] || { echo "coverage.sh: no player at $play (build it with scripts/play.sh)" >&2; exit 2; }
if [ -n "${COVERAGE_DIR:-}" ]; then
  out=$COVERAGE_DIR
  mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
files=()
while IFS= read -r expected; do
  scene=scenes/${expected#scenes/expected/}
  [ -f "$scene" ] || continue
  cov=$out/$(echo "${scene#scenes/}" | tr / _)
  # A scene whose report differs still counts; the regression tests say why it differs.
  "$play" "$scene" --quiet --coverage "$cov" >/dev/null || echo "coverage.sh: $scene exited $?" >&2
  files+=("$cov")
done < <(find scenes/expected -name '*.json' | sort)
"$play" --coverage-table "${files[@]}"
