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

# The LV2 build as an LV2 host sees it: lilv's lv2info, looking only in the built bundle's folder (given as an
# absolute path: lilv fails on a relative LV2_PATH).
lv2_bundle=$(find build/release -type d -name Vantaro.lv2 -path '*LV2*' | head -1)
lv2_uri=$(sed -n 's/^<\(.*\)>$/\1/p' "$lv2_bundle/manifest.ttl" | head -1)
echo
echo "== Vantaro.lv2 built at $lv2_bundle"
echo
LV2_PATH="$(realpath "$(dirname "$lv2_bundle")")" lv2info "$lv2_uri"

echo
./scripts/render-demo.sh
