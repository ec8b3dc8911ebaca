#!/usr/bin/env bash
# Ardour, a real host we did not write, run headless: it lists the factory presets for Vantaro as VST3 (the
# .vstpreset files, from the user's VST3 preset folder) and as LV2 (the preset bundle, through lilv), applies one
# in each format, saves the session, reopens the VST3 one, and exports it. The check reads back from the saved
# sessions what the plug-in holds, which must be the preset's own state, and wants the export to be finite and to
# sound.
# Usage: ardour-factory-presets.sh VST3_BUNDLE VST3_PRESET_FOLDER LV2_FOLDER FACTORY_PRESET_FOLDER [PRESET] [WORK]
#   LV2_FOLDER holds Vantaro.lv2 and VantaroPresets.lv2; FACTORY_PRESET_FOLDER the bank's .vantaro files.
# Needs ardour (apt-get install --no-install-recommends ardour). Ardour's export sometimes never finishes, and now
# and then aborts on a double free in its own export code (a session of two tracks holding only Ardour's noise
# generator does so too, in about one export of twelve): each try is bounded, and a few are made.
set -euo pipefail

vst3_bundle=$(realpath "$1") vst3_presets=$(realpath "$2") lv2_folder=$(realpath "$3") factory=$(realpath "$4")
preset=${5:-Glass Rain}
work=${6:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work/home/.vst3/presets/Drusk" "$work/vst3"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/.local/share" VANTARO_PRESET_DIR="$work/vantaro-presets"
# No X server: the framework's message thread in the plug-in opens ":0.0" when DISPLAY is unset, and would attach
# to any server another user runs there (its end then takes Ardour down with an X connection error).
export DISPLAY=:65000
# Only our plug-in where Ardour looks: the bundle alone in a VST3 folder, our two LV2 bundles, and the factory
# presets where a user install puts them.
ln -s "$vst3_bundle" "$work/vst3/"
export VST3_PATH="$work/vst3" LV2_PATH="$lv2_folder"
cp -r "$vst3_presets" "$HOME/.vst3/presets/Drusk/Vantaro"

# Ardour uses its scan of a module only when the scan is dated after the module's last change, in whole seconds:
# a module built a moment ago waits out that second, or Ardour finds no Vantaro to load.
newest=$(stat -L -c %Y "$vst3_bundle" "$vst3_bundle"/Contents/*/* | sort -n | tail -1)
while [ "$(date +%s)" -le "$newest" ]; do sleep 0.2; done
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -q "$work/vst3/$(basename "$vst3_bundle")"

# 1. Both formats listed; the LV2 preset applied; the session saved.
session="$work/session"
out=$(VANTARO_SESSION_FOLDER="$session" VANTARO_SESSION_NAME=presets VANTARO_PRESET_NAME="$preset" \
      VANTARO_APPLY_FORMATS=LV2 timeout 300 ardour7-lua "$here/ardour-factory-presets.lua" 2>&1) \
    || { echo "$out" >&2; fail "ardour7-lua failed"; }
grep -E '^(LISTED|APPLIED) ' <<<"$out" || true

# LV2 lists the framework's "Default" besides the bank: the preset its generator declares for the single program.
bank=$(find "$factory" -maxdepth 1 -name '*.vantaro' -printf '%f\n' | sed 's/\.vantaro$//' | LC_ALL=C sort)
for format in VST3 LV2; do
    listed=$(sed -n "s/^LISTED $format //p" <<<"$out" | grep -vx 'Default' | LC_ALL=C sort)
    [ "$listed" = "$bank" ] || { fail "Ardour does not list exactly the factory bank for the $format plug-in:";
                                 diff <(echo "$bank") <(echo "$listed") >&2 || true; }
done
grep -qxF "APPLIED LV2 $preset true $preset" <<<"$out" || fail "Ardour did not apply \"$preset\" to the LV2 plug-in"

# What the LV2 plug-in holds, from the saved session, against the preset file: the same values, and the preset's
# name as the one loaded.
python3 "$here/ardour-session-states.py" "$session" "$factory/$preset.vantaro" LV2 \
    || fail "the session's LV2 plug-in state is not the preset's"

# 2. The VST3 preset applied, in a session of its own. Ardour 7.3 holds its plug-in's process lock while it hands
# a .vstpreset to the plug-in and takes the same lock again in restartComponent: the module must not call it back
# from inside setComponentState (formats/vst3/VantaroPluginFactory.cpp). A hang there is a failure, bounded here.
vst3_session="$work/session-vst3"
vst3_out=$(VANTARO_SESSION_FOLDER="$vst3_session" VANTARO_SESSION_NAME=presets VANTARO_PRESET_NAME="$preset" \
           VANTARO_APPLY_FORMATS=VST3 timeout 120 ardour7-lua "$here/ardour-factory-presets.lua" 2>&1) && vst3_status=0 || vst3_status=$?
grep -E '^(APPLYING|APPLIED) VST3' <<<"$vst3_out" || true
if grep -qxF "APPLIED VST3 $preset true $preset" <<<"$vst3_out"; then
    python3 "$here/ardour-session-states.py" "$vst3_session" "$factory/$preset.vantaro" VST3 \
        || fail "the session's VST3 plug-in state is not the preset's"
    # Reopened, Ardour hands the plug-in its own copy of the parameter values besides the state: a copy the
    # preset's load left as it was would undo the preset.
    reopened="$work/session-vst3-reopened"
    cp -r "$vst3_session" "$reopened"
    reopen_out=$(VANTARO_SESSION_FOLDER="$reopened" VANTARO_SESSION_NAME=presets \
                 timeout 120 ardour7-lua "$here/ardour-reopen-session.lua" 2>&1) && reopen_status=0 || reopen_status=$?
    if grep -qx REOPENED <<<"$reopen_out"; then
        python3 "$here/ardour-session-states.py" "$reopened" "$factory/$preset.vantaro" VST3 \
            || fail "the VST3 plug-in no longer holds the preset after Ardour reopened the session"
    else
        echo "$reopen_out" >&2
        fail "Ardour did not reopen the VST3 session (exit status $reopen_status)"
    fi
else
    echo "$vst3_out" >&2
    if [ "$vst3_status" = 124 ] && grep -q "^APPLYING VST3" <<<"$vst3_out"; then
        fail "Ardour hung applying \"$preset\" to the VST3 plug-in"
    else
        fail "Ardour did not apply \"$preset\" to the VST3 plug-in (exit status $vst3_status)"
    fi
fi

# The export: finite, and not silent (noise runs through both plug-ins). It plays the session range, which a
# session without regions lacks, and which the Lua bindings cannot set: two seconds from the start, written into
# the session file as Ardour 7 writes one (positions in its superclock, 282240000 ticks a second).
sed -i 's|^  <Locations/>$|  <Locations>\n    <Location id="900000" name="session" start="a0" end="a564480000" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/>\n  </Locations>|' \
    "$session/presets.ardour"
grep -q IsSessionRange "$session/presets.ardour" || fail "no session range could be set for the export"
exported=""
for attempt in 1 2 3; do
    rm -f "$work/export.wav"
    if timeout 120 ardour7-export -b float -o "$work/export.wav" "$session" presets >"$work/export.log" 2>&1 \
       && [ -s "$work/export.wav" ]; then
        exported=yes; break
    fi
    echo "ardour-factory-presets: export attempt $attempt did not finish; trying again" >&2
done
if [ -n "$exported" ]; then
    python3 - "$work/export.wav" <<'PY' || fail "the export is silent or not finite"
import math, struct, sys, wave
data = open(sys.argv[1], "rb").read()
# A float WAV: find the data chunk and read it as 32-bit floats.
at = data.index(b"data") + 8
samples = struct.unpack("<%df" % ((len(data) - at) // 4), data[at:at + (len(data) - at) // 4 * 4])
peak = max(abs(s) for s in samples) if samples else 0.0
print("export: %d samples, peak %.3f" % (len(samples), peak))
sys.exit(0 if samples and all(math.isfinite(s) for s in samples) and peak > 1e-4 else 1)
PY
else
    fail "Ardour's export never finished in three tries"
fi

[ $failures = 0 ] && echo "ardour: lists the factory bank as VST3 and LV2 presets, applies \"$preset\" in both formats (the VST3 one kept across a reopening), exports the session"
exit $((failures > 0))
