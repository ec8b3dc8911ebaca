#!/usr/bin/env bash
# The README's first command: set up, build the module as shipped, and show what a DAW sees of it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
./scripts/build.sh release

bundle=$(find build/release -type d -name Vantaro.vst3 -path '*VST3*' | head -1)
echo
echo "== Vantaro.vst3 built at $bundle"
echo
./build/release/tools/vantaro-info "$bundle"

echo
./scripts/render-demo.sh
