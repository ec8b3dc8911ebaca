#!/usr/bin/env bash
# Builds the ASan + UBSan tree (build/asan) and runs in it: the unit and host-level tests, then each fuzzer's
# short run over its committed corpus. Any sanitizer report fails the run. Assumes scripts/setup.sh has run.
# Usage: scripts/test-asan.sh
#   VANTARO_BUILD_LOCK  a lock file to hold while building (a machine shared by several builds)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${VANTARO_BUILD_LOCK:-}" ]; then
    flock "$VANTARO_BUILD_LOCK" ./scripts/build.sh asan
else
    ./scripts/build.sh asan
fi

source tests/sanitizers/sanitizer-options.sh

log="$PWD/build/asan/test-asan.log"
cd build/asan

# -V keeps every test's output in the log: a report in a test that passed anyway must still be seen.
status=0
# Every test of this tree: the editor's are left to the test tree and not built here (see tests/CMakeLists.txt).
ctest -V --timeout 600 -j "${VANTARO_TEST_JOBS:-2}" > "$log" 2>&1 || status=$?

reports=$(grep -cE 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)|SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|==fuzz oracle==' "$log" || true)
grep -E '^[0-9]+% tests passed|tests failed|Total Test time' "$log" || true

if [ "$reports" -ne 0 ] || [ "$status" -ne 0 ]; then
    grep -nE -A20 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)|==fuzz oracle==|\*\*\*Failed|\(Failed\)' "$log" | head -200
    echo "test-asan: $reports sanitizer or oracle reports, ctest status $status (full log: $log)" >&2
    exit 1
fi

echo "test-asan: no sanitizer reports (full log: $log)"
