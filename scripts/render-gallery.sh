#!/usr/bin/env bash
# The factory bank's gallery: the reference phrase through every factory preset of the built module, drawn as a
# colour spectrogram (vantaro-spectrogram) with a short Ogg Vorbis preview beside it, and docs/presets.md with one
# entry per preset (name, what it does, the picture, the preview, how it is built in the editor's words).
# Usage: scripts/render-gallery.sh   (after scripts/build.sh test or release; VANTARO_BUILD_TREE picks the tree)
set -euo pipefail
cd "$(dirname "$0")/.."

tree="${VANTARO_BUILD_TREE:-build/release}"
render="$tree/tools/vantaro-render"
bank="$tree/tools/vantaro-bank"
draw="$tree/tools/vantaro-spectrogram"
images="docs/images/presets"
audio="docs/audio/presets"
page="docs/presets.md"
work="$tree/gallery"

# Two seconds of phrase, then eight of what the memory (five seconds long) and the feedback make of it.
phrase_seconds=2
tail_seconds=8

[ -x "$render" ] && [ -x "$bank" ] && [ -x "$draw" ] \
    || ./scripts/build.sh "$(basename "$tree")" --target vantaro-render vantaro-bank vantaro-spectrogram
command -v sox >/dev/null || { echo "render-gallery: sox is missing (scripts/setup.sh installs it)" >&2; exit 1; }
sox -h | grep -q 'FILE FORMATS:.* vorbis' \
    || { echo "render-gallery: this sox cannot write Ogg Vorbis (scripts/setup.sh installs libsox-fmt-base)" >&2; exit 1; }

rm -rf "$work" "$images" "$audio"
mkdir -p "$work" "$images" "$audio"

# The reference phrase: a plucked line in A minor, two seconds.
phrase="$work/phrase.wav"
sox -n -r 48000 -c 1 "$work/raw.wav" \
    synth 0.25 pluck A3 : synth 0.25 pluck C4 : synth 0.25 pluck E4 : synth 0.25 pluck A4 \
    : synth 0.25 pluck G4 : synth 0.25 pluck E4 : synth 0.5 pluck A3
sox "$work/raw.wav" -b 24 "$phrase" gain -n -6

slug() { echo "$1" | tr '[:upper:]' '[:lower:]' | tr -c 'a-z0-9\n' '-'; }

# The preview: the whole render, its last half second faded so that a ringing tail does not end in a click.
# Vorbis at its lowest quality setting keeps ten stereo seconds near 60 kB.
preview() { sox "$1" -C -1 "$2" fade t 0 -0 0.5; }

# The dry phrase with the same tail of silence, for comparison.
sox "$phrase" -c 2 "$work/dry.wav" pad 0 "$tail_seconds"
"$draw" "$work/dry.wav" "$images/reference-phrase.png" --input-seconds "$phrase_seconds"
preview "$work/dry.wav" "$audio/reference-phrase.ogg"

{
    echo "# Factory presets"
    echo
    echo "Vantaro ships with $("$bank" --table | wc -l) base presets, written into the preset folder the first time the plug-in"
    echo "starts, never over a file of yours. Base presets cannot be deleted on the presets page (\"delete\" says so); you"
    echo "can rename them, or save your own version under another name. A factory preset whose file you removed or renamed"
    echo "in the folder does not come back on its own: \"factory\" on the presets page writes back the missing ones."
    echo
    echo "Each picture is the same plucked phrase (A minor, two seconds) through the preset, with eight seconds more for"
    echo "what the memory and its feedback make of it. Time runs across, in seconds; the dashed line marks where the"
    echo "input stops. Pitch runs up on a musical (logarithmic) scale from 40 Hz to 16 kHz, so every octave has the same"
    echo "height: the phrase's notes sit between 220 and 440 Hz, their overtones above. Loud is light (yellow), quiet is"
    echo "dark (violet), silence is black; all pictures share one scale, so they compare. Each preview is the same ten"
    echo "seconds as Ogg Vorbis, at 120 bpm for the presets that follow the tempo."
    echo
    echo "\"How it is built\" names every value as the editor shows it (\"fall 50 %\" is an octave up: fall spans two"
    echo "octaves each way), every LFO with its block's settings (a rate in \"hz\", or a tempo division with the rate"
    echo "unit set to \"bpm\") and what it moves, in which direction and by how much (the assignment depth)."
    echo
    echo "The pictures, the previews, this page and the presets themselves are generated: \`scripts/render-gallery.sh\`"
    echo "renders the phrase through the built module, and \`vantaro-bank\` writes the presets from their design in"
    echo "\`tools/vantaro-bank/FactoryBankDesign.cpp\`."
    echo
    echo "## The phrase, dry"
    echo
    echo "![the reference phrase](images/presets/reference-phrase.png)"
    echo
    echo "[listen to the dry phrase](audio/presets/reference-phrase.ogg)"
} > "$page"

"$bank" --table | while IFS=$'\t' read -r name description recipe; do
    slugged="$(slug "$name")"
    "$render" "$phrase" "$work/out.wav" --preset "$name" --bpm 120 --tail "$tail_seconds" >/dev/null </dev/null
    "$draw" "$work/out.wav" "$images/$slugged.png" --input-seconds "$phrase_seconds" </dev/null
    preview "$work/out.wav" "$audio/$slugged.ogg" </dev/null
    {
        echo
        echo "## $name"
        echo
        echo "${description^}."
        echo
        echo "![$name](images/presets/$slugged.png)"
        echo
        echo "[listen to the phrase through $name](audio/presets/$slugged.ogg)"
        echo
        echo "How it is built: $recipe."
    } >> "$page"
    echo "render-gallery: $name"
done

rm -rf "$work"
echo "render-gallery: $page, $(ls "$images" | wc -l) pictures ($(du -sh "$images" | cut -f1)) and $(ls "$audio" | wc -l) previews ($(du -sh "$audio" | cut -f1))"
