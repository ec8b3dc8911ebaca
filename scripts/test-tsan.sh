#!/usr/bin/env bash
# The thread tests under ThreadSanitizer: builds build/tsan (setup must have run), then runs the concurrent
# state tests, the real-time guard's test, the editor during a host's restores (on a private X server) and a
# short soak there. Any report fails the run.
# VANTARO_BUILD_LOCK=<file> takes that lock (flock) around the build, for machines whose builds take turns.
set -euo pipefail
cd "$(dirname "$0")/.."

build=(./scripts/build.sh tsan)
[ -n "${VANTARO_BUILD_LOCK:-}" ] && build=(flock "$VANTARO_BUILD_LOCK" "${build[@]}")
"${build[@]}"

# The suites are those tests/CMakeLists.txt builds into this tree (VANTARO_THREAD_SUITES): the tree holds no other.
cd build/tsan
ctest --output-on-failure --no-tests=error -R '^(ConcurrentState\.|RealtimeSafety\.|EditorDuringHostRestores$|Soak$)' -j 1
