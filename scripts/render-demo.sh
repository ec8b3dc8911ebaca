#!/usr/bin/env bash
# Renders a short demo through the built plug-in: sox synthesises the input (nothing third-party ships), and
# vantaro-render plays it through Vantaro.vst3 the way a DAW's offline bounce does, tail included.
# Usage: scripts/render-demo.sh   (after scripts/build.sh release; builds it when the tool is missing)
set -euo pipefail
cd "$(dirname "$0")/.."

tree="${VANTARO_BUILD_TREE:-build/release}"
render="$tree/tools/vantaro-render"
demo="$tree/demo"

[ -x "$render" ] || ./scripts/build.sh "$(basename "$tree")"
command -v sox >/dev/null || { echo "render-demo: sox is missing (scripts/setup.sh installs it)" >&2; exit 1; }

mkdir -p "$demo"
raw="$demo/demo-raw.wav"
input="$demo/demo-input.wav"
output="$demo/demo-vantaro.wav"

# Four seconds: a plucked arpeggio, a long low note, then silence, so the memory's echoes are heard alone.
sox -n -r 48000 -c 1 "$raw" \
    synth 0.35 pluck A2 : synth 0.35 pluck C3 : synth 0.35 pluck E3 : synth 0.35 pluck A3 \
    : synth 0.35 pluck G3 : synth 0.35 pluck E3 : synth 1.2 pluck A2 : synth 0.7 sine 0
sox "$raw" -b 24 "$input" gain -n -6
rm -f "$raw"

"$render" "$input" "$output" --bpm 120 --tail 6

# The same phrase through three presets of the factory bank: a frozen cloud, a pitched pattern, reversed swells.
bank_outputs=()
for preset in "Held Breath" "Clockwork Moths" "Backward Letters"; do
    out="$demo/demo-$(echo "$preset" | tr '[:upper:] ' '[:lower:]-').wav"
    "$render" "$input" "$out" --preset "$preset" --bpm 120 --tail 6
    bank_outputs+=("$out ($preset)")
done

echo
echo "== input:  $input"
echo "== output: $output (the input through Vantaro at its default settings, plus a 6 s tail)"
for line in "${bank_outputs[@]}"; do
    echo "== output: $line"
done
