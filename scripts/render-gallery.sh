#!/usr/bin/env bash
# The factory bank's gallery: the reference phrase through every factory preset of the built module, drawn as a
# spectrogram (sox), and docs/presets.md with one row per preset (name, what it does, how it is built, picture).
# Usage: scripts/render-gallery.sh   (after scripts/build.sh test or release; VANTARO_BUILD_TREE picks the tree)
set -euo pipefail
cd "$(dirname "$0")/.."

tree="${VANTARO_BUILD_TREE:-build/release}"
render="$tree/tools/vantaro-render"
bank="$tree/tools/vantaro-bank"
images="docs/images/presets"
page="docs/presets.md"
work="$tree/gallery"

[ -x "$render" ] && [ -x "$bank" ] || ./scripts/build.sh "$(basename "$tree")" --target vantaro-render vantaro-bank
command -v sox >/dev/null || { echo "render-gallery: sox is missing (scripts/setup.sh installs it)" >&2; exit 1; }

rm -rf "$work" "$images"
mkdir -p "$work" "$images"

# The reference phrase: a plucked line, two seconds, then the tail that shows what the memory keeps.
phrase="$work/phrase.wav"
sox -n -r 48000 -c 1 "$work/raw.wav" \
    synth 0.25 pluck A3 : synth 0.25 pluck C4 : synth 0.25 pluck E4 : synth 0.25 pluck A4 \
    : synth 0.25 pluck G4 : synth 0.25 pluck E4 : synth 0.5 pluck A3
sox "$work/raw.wav" -b 24 "$phrase" gain -n -6

slug() { echo "$1" | tr '[:upper:]' '[:lower:]' | tr -c 'a-z0-9\n' '-'; }

# 480 x 160 pixels, up to 12 kHz, the same 90 dB range for every picture so they compare.
picture() { sox "$1" -n remix - rate 24k spectrogram -r -m -x 480 -y 160 -z 90 -o "$2"; }

# The dry phrase with the same tail of silence, for comparison.
sox "$phrase" "$work/dry.wav" pad 0 4
picture "$work/dry.wav" "$images/reference-phrase.png"

{
    echo "# Factory presets"
    echo
    echo "Vantaro ships with $("$bank" --table | wc -l) base presets, written into the preset folder the first time the plug-in"
    echo "starts (never over a file of yours, and a factory preset you deleted or renamed does not come back on its own;"
    echo "\"factory\" on the presets page writes back the missing ones). Each picture is a spectrogram (time across, 0 to 12 kHz"
    echo "up, 90 dB of range) of the same plucked phrase, two seconds of it followed by four of silence, through the preset."
    echo "The pictures, this page and the presets themselves are generated: \`scripts/render-gallery.sh\` renders the phrase"
    echo "through the built module, and \`vantaro-bank\` writes the presets from their design in \`tools/vantaro-bank/FactoryBankDesign.cpp\`."
    echo
    echo "The phrase, dry: ![the reference phrase](images/presets/reference-phrase.png)"
    echo
    echo "| preset | what it does | how it is built | the phrase through it |"
    echo "|---|---|---|---|"
} > "$page"

"$bank" --table | while IFS=$'\t' read -r name description recipe; do
    file="$(slug "$name").png"
    "$render" "$phrase" "$work/out.wav" --preset "$name" --bpm 120 --tail 4 >/dev/null </dev/null
    picture "$work/out.wav" "$images/$file" </dev/null
    echo "| **$name** | $description | $recipe | ![$name](images/presets/$file) |" >> "$page"
    echo "render-gallery: $name"
done

rm -rf "$work"
echo "render-gallery: $page and $(ls "$images" | wc -l) pictures in $images ($(du -sh "$images" | cut -f1))"
