#!/usr/bin/env bash
# The README's second command: set up, build everything, run every test through CTest, check the Debian package
# (lintian, install, removal), then the same tests in the sanitizer trees: the unit and host-level tests and short
# fuzz runs under AddressSanitizer + UndefinedBehaviorSanitizer, the thread tests and a short soak under
# ThreadSanitizer.
# VANTARO_SKIP_SANITIZERS=1 leaves out the sanitizer trees only: the test tree, the release tree and the package
# check still run (a quicker local check; CI never sets it).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh test

# The release tree (the Debian package's) is built while the test tree's tests run: most of their time is spent
# waiting on real time (the real-input tests, the windows, the soak), and the build, at the lowest priority,
# takes only the processor time they leave.
# It runs in a process group of its own, so that stopping it stops its compilers too. (Building the sanitizer
# trees in the background as well was measured: it made no gain, and it took executions from the fuzzers' timed
# runs.)
release_log="$PWD/build/release-build.log"
setsid nice -n 19 ./scripts/build.sh release > "$release_log" 2>&1 &
release_build=$!
trap 'kill -- "-$release_build" 2>/dev/null || true' EXIT   # never left running if this script stops early

test_status=0
(cd build/test && ctest --output-on-failure --timeout 600 -j "${VANTARO_TEST_JOBS:-2}") || test_status=$?

release_status=0
wait "$release_build" || release_status=$?
trap - EXIT
if [ "$release_status" -ne 0 ]; then
    tail -50 "$release_log"
    echo "test: the release tree failed to build (full log: $release_log)" >&2
fi
[ "$test_status" -eq 0 ] && [ "$release_status" -eq 0 ] || exit 1

# The Debian package, built from the release tree, checked by lintian, installed with apt-get, found by lv2ls and
# a VST3 scan of the system folders, and purged without a trace.
./scripts/package-deb.sh
./packaging/debian/check-package.sh build/release/packages/vantaro_*_amd64.deb \
    build/test/tests/packaging/vantaro-vst3-folder-scan

if [ "${VANTARO_SKIP_SANITIZERS:-0}" = 1 ]; then
    echo "test: sanitizer trees skipped (VANTARO_SKIP_SANITIZERS=1)"
    exit 0
fi

./scripts/test-asan.sh
./scripts/test-tsan.sh
