#!/usr/bin/env bash
# jalv, lilv's reference host, loads Vantaro.lv2 on a private dummy JACK server, lists its presets and applies a
# factory preset by its URI through its console commands, as a person typing "presets" and "preset URI" would.
# Usage: jalv-factory-preset.sh LV2_FOLDER URI PRESET_URI
# Needs jalv and jackd2 (apt-get install --no-install-recommends jalv jackd2).
set -euo pipefail

folder=$(realpath "$1") uri=$2 preset=$3
server="vantaro-jalv-$$"
export JACK_DEFAULT_SERVER="$server" LV2_PATH="$folder" JACK_NO_AUDIO_RESERVATION=1
unset DISPLAY

jackd -n "$server" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jack=$!
trap 'kill "$jack" 2>/dev/null || true; wait "$jack" 2>/dev/null || true' EXIT
sleep 2

out=$(printf 'presets\npreset %s\n' "$preset" | timeout 60 jalv -n "$server-client" "$uri" 2>&1) || true
echo "$out"

grep -qF "$preset" <<<"$out" || { echo "jalv-factory-preset: jalv does not list $preset" >&2; exit 1; }
if grep -qiE "Failed to find preset|error" <<<"$out"; then
    echo "jalv-factory-preset: jalv could not apply $preset" >&2
    exit 1
fi
echo "jalv: listed and applied $preset"
