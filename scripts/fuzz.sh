#!/usr/bin/env bash
# Fuzzes the scene loader, a whole player run (settings applied, frames run, outputs written) and
# the reader of stored reports: builds scene_fuzz, player_fuzz and expect_fuzz with clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in FUZZ_DIR (default build-fuzz; CI
# passes its sanitizer build, configured the same way), replays each target's seeds (the
# project's scenes, its stored reports and tests/fuzz/corpus), then fuzzes each for its share of
# FUZZ_SECONDS (default 90 in all) with the JSON dictionary tests/fuzz/json.dict.
# Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${FUZZ_DIR:-build-fuzz}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSANITIZE=ON -DFUZZ=ON -DBUILD_BENCHMARKS=OFF -DWARNINGS_AS_ERRORS=ON >/dev/null
targets=(scene_fuzz player_fuzz expect_fuzz)
cmake --build "$dir" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
seconds=$(( ${FUZZ_SECONDS:-90} / ${#targets[@]} ))
(( seconds > 0 )) || seconds=1
for target in "${targets[@]}"; do
  seeds="$dir/seeds/$target"
  work="$dir/corpus/$target"
  rm -rf "$seeds"
  mkdir -p "$seeds" "$work"
  if [[ $target == expect_fuzz ]]; then
    cp scenes/expected/*.json "$seeds"/ 2>/dev/null || true
  else
    cp scenes/*.json "$seeds"/ 2>/dev/null || true
    # Scenes in subfolders too (the arena), but not the stored reports.
    find scenes -mindepth 2 -name '*.json' -not -path 'scenes/expected/*' -exec cp {} "$seeds"/ \;
  fi
  cp tests/fuzz/corpus/* "$seeds"/ 2>/dev/null || true
  # Replay every seed once, then fuzz from the seeds and what earlier runs kept.
  "$dir/tests/$target" -runs=0 "$seeds"
  "$dir/tests/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -dict=tests/fuzz/json.dict -print_final_stats=1 -print_funcs=0 -artifact_prefix="$dir/$target-" \
    "$work" "$seeds"
done
