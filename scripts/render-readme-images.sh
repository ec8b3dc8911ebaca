#!/usr/bin/env bash
# Regenerates the editor pictures the README shows, with the snapshot tool of the test tree, from a fresh
# processor in a scratch preset folder (so the pictures never depend on the presets of whoever runs it).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh test --target vantaro-snapshot

tool=build/test/tools/vantaro-snapshot
mkdir -p docs/images

for page in fx modulation presets settings; do
    "$tool" "docs/images/$page-page.png" --page "$page" --scale 100
done

"$tool" docs/images/fx-page-modulation-popup.png --page fx --scale 100 --popup density
echo "render-readme-images: docs/images/*.png"
