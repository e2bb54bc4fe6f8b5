#!/usr/bin/env bash
# Configures and builds one build directory: build.sh [DIR] [extra cmake args...]
# BUILD_TYPE picks the CMake build type (default RelWithDebInfo); BUILD_TARGET builds one target only.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}; shift || true
scripts/install-deps.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$dir" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
