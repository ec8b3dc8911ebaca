#!/usr/bin/env bash
# The folders are layers: each may include itself and the layers below it, never one above. A lower layer that
# reaches up (the engine including the processor, a control including a page) ties the two into one tangle that
# can no longer be built, tested or understood apart. The one link up is the framework's own: the processor
# creates its editor.
# Usage: check-layers.sh <source root>
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

# Bottom up: each layer, then what it may include besides itself. A file belongs to the longest folder listed.
layers=(
    "platform|"
    "params|"
    "engine|params"
    "modulation|params"
    "presets|params platform"
    "processor|engine modulation presets params platform"
    "editor/look|params platform"
    "editor/controls|editor/look processor engine modulation presets params platform"
    "editor/modulation|editor/controls editor/look processor engine modulation presets params platform"
    "editor/rows|editor/modulation editor/controls editor/look processor engine modulation presets params platform"
    "editor/pages|editor/rows editor/modulation editor/controls editor/look processor engine modulation presets params platform"
    "editor|editor/pages editor/rows editor/modulation editor/controls editor/look processor engine modulation presets params platform"
    "formats|editor editor/pages editor/rows editor/modulation editor/controls editor/look processor engine modulation presets params platform"
)

# The one sanctioned link up.
sanctioned='processor/VantaroAudioProcessor.cpp -> editor/VantaroAudioProcessorEditor.h'

layer_of()
{
    local file=$1 best="" entry name
    for entry in "${layers[@]}"; do
        name=${entry%%|*}
        [[ "$file" == "$name"/* && ${#name} -gt ${#best} ]] && best=$name
    done
    echo "$best"
}

allowed_for()
{
    local entry
    for entry in "${layers[@]}"; do
        [ "${entry%%|*}" = "$1" ] && { echo "$1 ${entry#*|}"; return; }
    done
}

status=0
while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/^[^:]*:\s*#\s*include "([^"]+)".*/\1/' <<<"$line")
    [[ "$target" == */* ]] || continue            # the framework's and the system's headers

    layer=$(layer_of "$file")
    target_folder=$(layer_of "$target")
    [ "$target_folder" = "$layer" ] && continue
    [ "$file -> $target" = "$sanctioned" ] && continue

    ok=0
    for folder in $(allowed_for "$layer"); do
        [ "$target_folder" = "$folder" ] && ok=1
    done

    if [ "$ok" = 0 ]; then
        echo "check-layers: $file ($layer) includes $target (${target_folder:-outside the layers})" >&2
        status=1
    fi
done < <(grep -rHE '^\s*#\s*include "' --include='*.h' --include='*.cpp' platform params engine modulation presets processor editor formats)

[ "$status" = 0 ] && echo "check-layers: every include points down"
exit "$status"
