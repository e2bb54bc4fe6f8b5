#!/usr/bin/env bash
# The same run on a phone's CPU: cross-builds for arm64 or armhf with a toolchain file kept in
# cmake/toolchains/, runs it under qemu-user with Debian's multiarch C library, and checks it:
#
#   scripts/cross-test.sh ARCH [COMPILER] [WHAT]
#     ARCH      arm64 or armhf
#     COMPILER  gcc (default) or clang
#     WHAT      tests    every test (unit, thread, allocation) of a Release build, under qemu
#               reports  every scene with a stored report under scenes/expected/, played by the
#                        cross build and by a native one: report, trace and picture must be the
#                        same bytes (only `play` is built)
#               all      both (default)
#
# It installs what it needs with apt-get (the target's architecture is added to dpkg, the cross
# compiler, qemu-user and the libraries as <package>:<arch>). The cross build is in
# build-ARCH-COMPILER; the native player is $NATIVE_DIR/play (default build/play, built with the
# native tests) or, when that is missing, built alone in build-native.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    sed -n '4,12p' "$0" >&2
    exit 2
}
arch=${1:-}
compiler=${2:-gcc}
what=${3:-all}
case "$arch" in
arm64) triple=aarch64-linux-gnu qemu=qemu-aarch64 ;;
armhf) triple=arm-linux-gnueabihf qemu=qemu-arm ;;
*) usage ;;
esac
case "$compiler" in gcc | clang) ;; *) usage ;; esac
case "$what" in tests | reports | all) ;; *) usage ;; esac

# ---- install ----
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "adding the $arch architecture to dpkg"
    $SUDO dpkg --add-architecture "$arch"
    $SUDO apt-get update -qq
fi
scripts/install-deps.sh qemu-user "g++-$triple" "libstdc++6:$arch" "libgtest-dev:$arch" "libgmock-dev:$arch" \
    "libcurl4-openssl-dev:$arch" "libsleef-dev:$arch"

# ---- build ----
dir=build-$arch-$compiler
configure() {
    cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/linux-$arch-$compiler.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DWITH_SDL2=OFF -DBUILD_BENCHMARKS=OFF -DWARNINGS_AS_ERRORS=ON "$@" >/dev/null
}
targets=()
[ "$what" != reports ] && targets+=(unit_tests thread_tests alloc_tests window_tests scene_json)
[ "$what" != tests ] && targets+=(play)
if [ "$what" = reports ]; then
    # The player alone builds as a unity build, about three times faster (same sources, same
    # flags); should two files ever clash in one unit, it builds file by file instead.
    configure -DCMAKE_UNITY_BUILD=ON
    if ! cmake --build "$dir" --target "${targets[@]}" >"$dir/unity-build.log" 2>&1; then
        echo "the unity build failed (tail of $dir/unity-build.log below); building file by file"
        tail -n 5 "$dir/unity-build.log"
        configure -DCMAKE_UNITY_BUILD=OFF
        cmake --build "$dir" --target "${targets[@]}"
    fi
else
    configure -DCMAKE_UNITY_BUILD=OFF
    cmake --build "$dir" --target "${targets[@]}"
fi

# ---- tests under qemu ----
# Left out, as they say nothing of the target under user-mode emulation: the kill loop's kills come
# 0 to 3 ms after the child starts, sooner than an emulated child commits; the tests that count a
# request's thread in /proc/self/task see it for a moment after it was joined (qemu wakes the
# joiner before its own host thread has exited).
emulation_bound='^SaveKillLoop[.]|LeavesNoThread$|^HttpNetwork[.]DestroyingTheComponentStopsItsRoutineAndCancelsTheRequest$'
if [ "$what" != reports ]; then
    ctest --test-dir "$dir" --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" -E "$emulation_bound"
fi

# ---- the stored scenes, byte for byte against the native player ----
if [ "$what" != tests ]; then
    native=${NATIVE_DIR:-build}/play
    if [ ! -x "$native" ]; then
        BUILD_TYPE=Release BUILD_TARGET=play scripts/build.sh build-native -DWITH_SDL2=OFF -DBUILD_BENCHMARKS=OFF
        native=build-native/play
    fi
    out=$dir/reports
    rm -rf "$out"
    same=0 differ=0
    while IFS= read -r stored; do
        name=${stored#scenes/expected/}
        name=${name%.json}
        for side in native "$arch"; do
            mkdir -p "$(dirname "$out/$side/$name")"
            player=$native
            [ "$side" = "$arch" ] && player="$qemu $dir/play"
            status=0
            $player "scenes/$name.json" --quiet --report "$out/$side/$name.json" --trace "$out/$side/$name.jsonl" \
                --svg "$out/$side/$name.svg" 2>"$out/$side/$name.err" || status=$?
            echo "$status" >"$out/$side/$name.status"
        done
        scene_same=1
        for ext in json jsonl svg status; do
            if ! cmp -s "$out/native/$name.$ext" "$out/$arch/$name.$ext"; then
                scene_same=0
                echo "differs on $arch: $name.$ext"
                diff "$out/native/$name.$ext" "$out/$arch/$name.$ext" | head -n 6 || true
            fi
        done
        if [ "$scene_same" -eq 1 ]; then same=$((same + 1)); else differ=$((differ + 1)); fi
    done < <(find scenes/expected -name '*.json' | sort)
    echo "stored scenes played on $arch ($compiler) against native, byte for byte:"
    echo "reports: $same passed, $differ failed"
    [ "$differ" -eq 0 ]
fi
