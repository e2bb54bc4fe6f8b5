#!/usr/bin/env bash
# Installs a build (install-check.sh [DIR], default build) into a temporary prefix, then builds the
# small project tests/install-consumer against it with find_package and runs it, and runs the
# installed play on a scene. The prefix is removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$dir" --prefix "$tmp/prefix" >/dev/null
cmake -S tests/install-consumer -B "$tmp/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$tmp/prefix" >/dev/null
cmake --build "$tmp/consumer" >"$tmp/consumer.log" || { cat "$tmp/consumer.log"; exit 1; }
"$tmp/consumer/consumer"
"$tmp/prefix/bin/play" --check scenes/demo.json
