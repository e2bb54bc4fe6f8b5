#!/usr/bin/env bash
# Fuzzes the scene loader: builds scene_fuzz with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, replays the seed corpus (the project's scenes and
# tests/fuzz/corpus), then fuzzes for FUZZ_SECONDS (default 90). Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DFUZZ=ON -DBUILD_BENCHMARKS=OFF -DWARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$dir" --target scene_fuzz

seeds="$dir/seeds"
work="$dir/corpus"
rm -rf "$seeds"
mkdir -p "$seeds" "$work"
cp scenes/*.json "$seeds"/ 2>/dev/null || true
# Scenes in subfolders too (the arena), but not the stored reports.
find scenes -mindepth 2 -name '*.json' -not -path 'scenes/expected/*' -exec cp {} "$seeds"/ \;
cp tests/fuzz/corpus/* "$seeds"/ 2>/dev/null || true

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Replay every seed once, then fuzz from the seeds and what earlier runs kept.
"$dir/tests/scene_fuzz" -runs=0 "$seeds"
"$dir/tests/scene_fuzz" -max_total_time="${FUZZ_SECONDS:-90}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -print_funcs=0 -artifact_prefix="$dir/" "$work" "$seeds"
