#!/usr/bin/env bash
# Builds the Debian package from the release tree: build/release/packages/vantaro_<version>_amd64.deb.
# packaging/debian/check-package.sh checks it (scripts/test.sh runs that check).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh release
rm -f build/release/packages/*.deb   # one package in the folder: the one just made
(cd build/release && cpack -G DEB >/dev/null)
ls build/release/packages/vantaro_*_amd64.deb
