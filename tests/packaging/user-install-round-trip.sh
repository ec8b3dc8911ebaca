#!/usr/bin/env bash
# The user install from a built tree into a home of its own: every format lands where hosts and desktops look
# without being told (a VST3 scan of the default folders, lilv's lv2ls, the desktop's data folders), and the
# uninstall leaves the home exactly as it found it, a folder shared with another plug-in included.
# Usage: user-install-round-trip.sh REPOSITORY BUILD_TREE VST3_FOLDER_SCANNER LV2_URI VERSION WORK_FOLDER
set -euo pipefail

repository=$1 tree=$2 scanner=$3 uri=$4 version=$5 work=$6

rm -rf "$work"
mkdir -p "$work/home"
export HOME="$work/home"
unset XDG_DATA_HOME LV2_PATH

# Someone else's plug-in already in the shared VST3 folder: it and the folder must survive the uninstall.
mkdir -p "$HOME/.vst3/Other.vst3" "$HOME/.local/bin"
echo other > "$HOME/.vst3/Other.vst3/marker"

state() { (cd "$HOME" && find . -printf '%y %p\n' | LC_ALL=C sort); }
before=$(state)
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

"$repository/scripts/install-user.sh" "$tree"

expected=(
    ".vst3/Vantaro.vst3/Contents/x86_64-linux/Vantaro.so"
    ".vst3/Vantaro.vst3/Contents/Resources/moduleinfo.json"
    ".lv2/Vantaro.lv2/libVantaro.so"
    ".lv2/Vantaro.lv2/manifest.ttl"
    ".vst3/presets/Drusk/Vantaro/Amber Loop.vstpreset"
    ".lv2/VantaroPresets.lv2/manifest.ttl"
    ".local/bin/Vantaro"
    ".local/share/applications/vantaro.desktop"
    ".local/share/icons/hicolor/scalable/apps/vantaro.svg"
    ".local/share/man/man1/Vantaro.1.gz"
)
for file in "${expected[@]}"; do
    [ -f "$HOME/$file" ] || fail "$file was not installed"
done
[ -x "$HOME/.local/bin/Vantaro" ] || fail "the application is not executable"
grep -qx "Exec=\"$HOME/.local/bin/Vantaro\"" "$HOME/.local/share/applications/vantaro.desktop" \
    || fail "the desktop entry does not start the installed application"

# Stripped, as a package ships them: no symbol table left in any binary.
for binary in .vst3/Vantaro.vst3/Contents/x86_64-linux/Vantaro.so .lv2/Vantaro.lv2/libVantaro.so .local/bin/Vantaro; do
    if readelf -S "$HOME/$binary" | grep -q '\.symtab'; then fail "$binary is not stripped"; fi
done

# The plug-in writes its preset folder when it is loaded: the user's data, kept out of the home watched here.
scan=$(VANTARO_PRESET_DIR="$work/presets" "$scanner")
echo "VST3 scan of the default folders:"; echo "$scan"
grep -qxF "Vantaro|Drusk|$version|Fx|$HOME/.vst3/Vantaro.vst3" <<<"$scan" \
    || fail "a VST3 scan of the default folders does not find Vantaro $version in ~/.vst3"

lv2ls | grep -qxF "$uri" || fail "lv2ls does not list $uri"
[ "$(lv2info "$uri" | sed -n 's/^\s*Bundle:\s*//p' | head -1)" = "file://$HOME/.lv2/Vantaro.lv2/" ] \
    || fail "lv2info finds $uri elsewhere than in ~/.lv2: $(lv2info "$uri" | grep -i bundle)"

# The factory presets: every one in the user's VST3 preset folder, and listed for the plug-in by lilv.
[ "$(find "$HOME/.vst3/presets/Drusk/Vantaro" -name '*.vstpreset' | wc -l)" = \
  "$(find "$repository/resources/presets" -name '*.vantaro' | wc -l)" ] \
    || fail "the user's VST3 preset folder does not hold the whole factory bank"
grep -qE $'^\t +Amber Loop$' <<<"$(lv2info "$uri")" || fail "lv2info does not list the factory presets from ~/.lv2"

"$repository/scripts/uninstall-user.sh"

after=$(state)
if [ "$before" != "$after" ]; then
    fail "the uninstall did not leave the home as it was ('<' before, '>' after):"
    diff <(echo "$before") <(echo "$after") >&2 || true
fi

[ $failures = 0 ] && echo "user install: every format found where hosts look; the uninstall left the home as it was"
exit $((failures > 0))
