#!/usr/bin/env bash
# Sets up, cross-builds the Windows module and runs its checks under wine (its own wine prefix in build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-windows.sh
./scripts/build-windows.sh

ctest --preset windows-cross
