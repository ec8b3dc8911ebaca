#!/usr/bin/env bash
# The typeface comes from the npm registry at set-up time, checked against a known hash; nothing
# third-party is committed.
# Usage: scripts/fetch-font.sh [--check]   (--check: only say whether the verified typeface is there)
set -euo pipefail
cd "$(dirname "$0")/.."

package="@expo-google-fonts/space-grotesk@0.4.1"
member="package/300Light/SpaceGrotesk_300Light.ttf"
expected="4ea1b1687f9c1994228e842ef35941c72f125e97da80dacdcbecd9184d0ae185"
target="third_party/fonts/SpaceGrotesk.ttf"

if [ -f "$target" ] && echo "$expected  $target" | sha256sum -c --status; then
    exit 0
fi

if [ "${1:-}" = --check ]; then
    echo "fetch-font: $target is missing or not the verified typeface" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "$package" >/dev/null)
tar -xzf "$work"/*.tgz -C "$work" "$member"

if ! echo "$expected  $work/$member" | sha256sum -c --status; then
    echo "fetch-font: $package has an unexpected hash; refusing to use it" >&2
    exit 1
fi

mkdir -p "$(dirname "$target")"
cp "$work/$member" "$target"
echo "fetch-font: $target verified"
