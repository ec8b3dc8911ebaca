#!/usr/bin/env bash
# The README's second command: set up, build everything, run every test through CTest, then the same tests in
# the sanitizer trees: the unit and host-level tests and short fuzz runs under AddressSanitizer +
# UndefinedBehaviorSanitizer, the thread tests and a short soak under ThreadSanitizer.
# VANTARO_SKIP_SANITIZERS=1 stops after the test tree (a quick local check; CI never sets it).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh test

(cd build/test && ctest --output-on-failure --timeout 600 -j "${VANTARO_TEST_JOBS:-2}")

if [ "${VANTARO_SKIP_SANITIZERS:-0}" = 1 ]; then
    echo "test: sanitizer trees skipped (VANTARO_SKIP_SANITIZERS=1)"
    exit 0
fi

./scripts/test-asan.sh
./scripts/test-tsan.sh
