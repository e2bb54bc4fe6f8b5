#!/usr/bin/env bash
# Builds and runs every test. It configures build/ as scripts/play.sh does (warnings are errors
# in both), so after play.sh only the tests and benchmarks are left to build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build -DWARNINGS_AS_ERRORS=ON
ctest --test-dir build --output-on-failure -j"$(nproc)"
