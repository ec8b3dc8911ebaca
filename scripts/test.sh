#!/usr/bin/env bash
# The README's second command: set up, build everything, run every test through CTest, check the Debian package
# (lintian, install, removal), then the same tests in the sanitizer trees: the unit and host-level tests and short
# fuzz runs under AddressSanitizer + UndefinedBehaviorSanitizer, the thread tests and a short soak under
# ThreadSanitizer.
# VANTARO_SKIP_SANITIZERS=1 stops after the test tree (a quick local check; CI never sets it).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh test

# Most of the test tree's test time is spent waiting on real time (the real-input tests, the windows, the soak),
# and so is the package's check and much of the sanitizer trees' tests. The other trees are built meanwhile, in
# the background at lower priorities, so they take only the processor time the foreground leaves: first the
# release tree (the Debian package's), then the address tree; the thread tree is built while the address tree's
# tests run. Each background build logs to build/<tree>-build.log.
# Each build runs in a process group of its own, so that stopping it stops its compilers too.
pids=()
trap 'for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done' EXIT   # none left running if this stops early

background_build() {   # <nice level> <tree>
    setsid nice -n "$1" ./scripts/build.sh "$2" > "$PWD/build/$2-build.log" 2>&1 &
    pids+=($!)
}

wait_for_build() {   # <pid> <tree>
    if ! wait "$1"; then
        tail -50 "build/$2-build.log"
        echo "test: the $2 tree failed to build (full log: build/$2-build.log)" >&2
        return 1
    fi
}

sanitizers=1
[ "${VANTARO_SKIP_SANITIZERS:-0}" = 1 ] && sanitizers=0

background_build 15 release
release_build=${pids[-1]}
if [ "$sanitizers" = 1 ]; then
    background_build 19 asan
    asan_build=${pids[-1]}
fi

test_status=0
(cd build/test && ctest --output-on-failure --timeout 600 -j "${VANTARO_TEST_JOBS:-2}") || test_status=$?

release_status=0
wait_for_build "$release_build" release || release_status=$?
[ "$test_status" -eq 0 ] && [ "$release_status" -eq 0 ] || exit 1

# The Debian package, built from the release tree, checked by lintian, installed with apt-get, found by lv2ls and
# a VST3 scan of the system folders, and purged without a trace.
./scripts/package-deb.sh
./packaging/debian/check-package.sh build/release/packages/vantaro_*_amd64.deb \
    build/test/tests/packaging/vantaro-vst3-folder-scan

if [ "$sanitizers" = 0 ]; then
    echo "test: sanitizer trees skipped (VANTARO_SKIP_SANITIZERS=1)"
    exit 0
fi

wait_for_build "$asan_build" asan
background_build 19 tsan
tsan_build=${pids[-1]}

# The scripts build their tree again first, which finds it up to date.
asan_status=0
./scripts/test-asan.sh || asan_status=$?
wait_for_build "$tsan_build" tsan
./scripts/test-tsan.sh
[ "$asan_status" -eq 0 ]
