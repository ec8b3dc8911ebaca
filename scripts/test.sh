#!/usr/bin/env bash
# The README's second command: set up, build everything, run every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh test

cd build/test
ctest --output-on-failure --timeout 600 -j "${VANTARO_TEST_JOBS:-2}"
