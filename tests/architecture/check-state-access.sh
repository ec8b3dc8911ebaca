#!/usr/bin/env bash
# The editor reaches the state tree only through readState and writeState (editor/modulation/ModulationContext.h),
# which hold the state lock: a host restoring on its own thread replaces the tree and frees the old one, and an
# unlocked read of it is a read of freed memory. The controls and pages are given the parameters without the state
# (ParameterAccess); this check keeps it so: outside the two files that hand the tree over, and the editor that owns
# the processor, no editor file names the parameter tree's type or the processor's tree.
# Usage: check-state-access.sh <source root>
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

allowed='^editor/(controls/ParameterAccess\.h|modulation/ModulationContext\.h|VantaroAudioProcessorEditor\.(h|cpp)):'

if found=$(grep -rnE 'AudioProcessorValueTreeState|\bapvts\b' --include='*.h' --include='*.cpp' editor | grep -vE "$allowed"); then
    echo "check-state-access: the state tree is reachable here without the state lock:" >&2
    echo "$found" >&2
    exit 1
fi

echo "check-state-access: the editor reads the state tree only under the state lock"
