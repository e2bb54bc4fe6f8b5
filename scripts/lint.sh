#!/usr/bin/env bash
# The house rules that a compiler does not check: every C++ file formatted as .clang-format says,
# and clang-tidy (.clang-tidy) with no warning over the sources of platform/, game/, scene/ and
# apps/. lint.sh [BUILD_DIR]: clang-tidy reads the compile commands of BUILD_DIR (default build),
# best one configured with clang. Exits non-zero on the first rule broken.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/lint-format.$$; then
  grep -E '^[^ ].*(warning|error):' /tmp/lint-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  rm -f /tmp/lint-format.$$
  echo "lint: run clang-format -i on the files above"
  exit 1
fi
rm -f /tmp/lint-format.$$
echo "lint: ${#files[@]} files formatted"

[ -f "$dir/compile_commands.json" ] || { echo "lint: $dir/compile_commands.json is missing (configure $dir first)"; exit 1; }
# GCC-only warning flags in a GCC build's commands are not errors for clang-tidy.
run-clang-tidy -p "$dir" -quiet -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option \
  "$(pwd)/(platform|game|scene|apps)/" >"$dir/clang-tidy.log" 2>&1 || {
  sed 's/\x1b\[[0-9;]*m//g' "$dir/clang-tidy.log" | grep -E '(warning|error):' | sort -u
  echo "lint: clang-tidy found the warnings above (whole log: $dir/clang-tidy.log)"
  exit 1
}
echo "lint: clang-tidy clean"
