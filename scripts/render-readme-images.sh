#!/usr/bin/env bash
# Regenerates the editor pictures the README shows, with the snapshot tool of the test tree, from a fresh
# processor in a scratch preset folder (so the pictures never depend on the presets of whoever runs it).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh test --target vantaro-snapshot

mkdir -p docs/images
build/test/tools/vantaro-snapshot docs/images/fx-page.png --page fx --scale 100
echo "render-readme-images: docs/images/fx-page.png"
