#!/usr/bin/env bash
# Debian's LV2 tools (lilv-utils), hosts we did not write, find the built bundle by its URI and read its ports:
# a stereo effect (two audio inputs, two audio outputs, each pair left and right).
# Usage: lv2-hosts-find-the-plugin.sh BUNDLE URI
set -euo pipefail

bundle="$1"
uri="$2"
export LV2_PATH="$(realpath "$(dirname "$bundle")")"   # lilv fails on a relative path

listed=$(lv2ls)
if ! grep -Fxq "$uri" <<<"$listed"; then
    echo "lv2ls does not list $uri; it lists:" >&2
    echo "$listed" >&2
    exit 1
fi

info=$(lv2info "$uri")
echo "$info"

fail() { echo "lv2info: $*" >&2; exit 1; }

grep -Eq '^\s*Name:\s+Vantaro$' <<<"$info" || fail "the plug-in is not named Vantaro"
grep -Eq "^\s*Bundle:\s+file://$(realpath "$bundle")/?$" <<<"$info" || fail "the plug-in was found in another bundle"

# One block per port: "Port N:" then its indented lines.
ports=$(awk '/^\tPort [0-9]+:/{if (p) print p; p=""; next} /^\t\t/{gsub(/^[ \t]+/, ""); p=p" "$0} END{if (p) print p}' <<<"$info")
audio_in=$(grep 'lv2core#AudioPort' <<<"$ports" | grep 'lv2core#InputPort' || true)
audio_out=$(grep 'lv2core#AudioPort' <<<"$ports" | grep 'lv2core#OutputPort' || true)

[ "$(grep -c . <<<"$audio_in")" -eq 2 ] || fail "expected 2 audio inputs, found: ${audio_in:-none}"
[ "$(grep -c . <<<"$audio_out")" -eq 2 ] || fail "expected 2 audio outputs, found: ${audio_out:-none}"

for side in left right; do
    grep -q "port-groups#$side" <<<"$audio_in" || fail "no $side audio input"
    grep -q "port-groups#$side" <<<"$audio_out" || fail "no $side audio output"
done

echo "lv2ls and lv2info: $uri found, stereo in and out"
