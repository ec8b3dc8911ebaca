#!/usr/bin/env bash
# The long soak: vantaro-soak for the given seconds (default 600) in build/test, with the real-time guard on
# the audio thread, half through the built module as a DAW loads it and half in-process as the editor drives
# it. With --tsan, the same length runs again in build/tsan under ThreadSanitizer.
# Usage: scripts/soak.sh [seconds] [--tsan] [--seed N]   (the seed defaults to the clock; it is printed)
# VANTARO_BUILD_LOCK=<file> takes that lock (flock) around the builds.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
seed=$(date +%s)
tsan=no

while [ $# -gt 0 ]; do
    case "$1" in
        --tsan) tsan=yes ;;
        --seed) seed="$2"; shift ;;
        *) seconds="$1" ;;
    esac
    shift
done

build() {
    local command=(./scripts/build.sh "$1" --target vantaro-soak)
    [ -n "${VANTARO_BUILD_LOCK:-}" ] && command=(flock "$VANTARO_BUILD_LOCK" "${command[@]}")
    "${command[@]}"
}

build test
echo "soak: $seconds s, seed $seed, build/test"
VANTARO_TEST_TEMP_ROOT="$PWD/build/test/tests/soak/tmp" \
    build/test/tests/soak/vantaro-soak --seconds "$seconds" --seed "$seed"

if [ "$tsan" = yes ]; then
    build tsan
    echo "soak: $seconds s, seed $seed, build/tsan"
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitizers/tsan.supp" \
    VANTARO_TEST_TEMP_ROOT="$PWD/build/tsan/tests/soak/tmp" \
        build/tsan/tests/soak/vantaro-soak --seconds "$seconds" --seed "$seed"
fi
