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

(cd build/test && ctest --output-on-failure --timeout 600 -j "${VANTARO_TEST_JOBS:-2}")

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
