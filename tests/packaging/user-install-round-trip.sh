#!/usr/bin/env bash
# The user install, as a normal user, into a home of its own: refused where it must be (as root; over a bundle
# copied by hand, before building anything), every format where hosts and desktops look without being told (a
# VST3 scan of the default folders, lilv's lv2ls), a reinstall that fails halfway leaving the install as it was,
# a reinstall after another plug-in moved into the VST3 folder the install made, an uninstall that follows no
# link and touches nothing outside its folders, and at the end the home exactly as it was, plus the other
# plug-in and its folder.
# It installs from this tree (VANTARO_INSTALL_FROM) rather than building a tree of the user's own: everything
# else is the user's real path.
# Usage: user-install-round-trip.sh REPOSITORY BUILD_TREE VST3_FOLDER_SCANNER LV2_URI VERSION WORK_FOLDER
set -euo pipefail

repository=$1 tree=$2 scanner=$3 uri=$4 version=$5 work=$6
install=$repository/scripts/install-user.sh uninstall=$repository/scripts/uninstall-user.sh

rm -rf "$work"
mkdir -p "$work/home" "$work/presets" "$work/outside"
home=$work/home

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# A normal user: run as root (as CI does), the steps take a user ID no account has, through setpriv.
user_env=(env -i "HOME=$home" "PATH=/usr/local/bin:/usr/bin:/bin" "LANG=C.UTF-8" "VANTARO_PRESET_DIR=$work/presets"
          "VANTARO_INSTALL_FROM=$tree" "VANTARO_USER_BUILD_TREE=$work/user-tree")
if [ "$(id -u)" = 0 ]; then
    uid=4711
    while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
    chown -R "$uid:$uid" "$work"
    as_user() { setpriv --reuid="$uid" --regid="$uid" --clear-groups "${user_env[@]}" "$@"; }
    # cmake --install writes its record of what it copied into the tree, which is root's here: that one file is
    # lent to the user for the run.
    touch "$tree/install_manifest.txt"
    chown "$uid" "$tree/install_manifest.txt"
    trap 'chown root "$tree/install_manifest.txt"' EXIT
else
    as_user() { "${user_env[@]}" "$@"; }
fi

# The home before: a folder of the user's own where the install puts a file too.
as_user mkdir -p "$home/.local/bin"
as_user sh -c 'echo mine > "$HOME/.local/bin/own-tool"'

# Type, path, and each file's content, so that a replaced file shows.
state() { (cd "$home" && find . -printf '%y %p\n' -type f -exec md5sum {} + | LC_ALL=C sort); }
before=$(state)

# ---- Refused, with nothing built or changed: a table of (case, what to set up, what the message says).
refusals=(
    "as root|root||not as root"
    "a bundle copied by hand|user|$home/.vst3/Vantaro.vst3|was not installed by this script"
    "an LV2 bundle copied by hand|user|$home/.lv2/Vantaro.lv2|was not installed by this script"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r name who hand_copy message <<<"$refusal"
    [ "$who" = root ] && [ "$(id -u)" != 0 ] && continue
    if [ -n "$hand_copy" ]; then as_user mkdir -p "$hand_copy"; as_user sh -c "echo by-hand > '$hand_copy/marker'"; fi
    set +e
    if [ "$who" = root ]; then
        output=$(env -i "HOME=$home" "PATH=/usr/bin:/bin" "VANTARO_USER_BUILD_TREE=$work/user-tree" "$install" 2>&1)
    else
        output=$(as_user env -u VANTARO_INSTALL_FROM "$install" 2>&1)   # the path that would build
    fi
    status=$?
    set -e
    [ $status != 0 ] || fail "$name: the install was not refused"
    grep -q "$message" <<<"$output" || fail "$name: the refusal does not say '$message': $output"
    [ ! -e "$work/user-tree" ] || fail "$name: a build tree was made before the refusal"
    if [ -n "$hand_copy" ]; then
        [ "$(cat "$hand_copy/marker" 2>/dev/null)" = by-hand ] || fail "$name: the hand-made copy was touched"
        rm -rf "$hand_copy" "$(dirname "$hand_copy")"
    fi
    [ "$(state)" = "$before" ] || fail "$name: the home changed"
done

# ---- The first install.
as_user "$install" || fail "the install failed"

expected=(
    ".vst3/Vantaro.vst3/Contents/x86_64-linux/Vantaro.so"
    ".vst3/Vantaro.vst3/Contents/Resources/moduleinfo.json"
    ".lv2/Vantaro.lv2/libVantaro.so"
    ".lv2/Vantaro.lv2/manifest.ttl"
    ".vst3/presets/Drusk/Vantaro/Amber Loop.vstpreset"
    ".lv2/VantaroPresets.lv2/manifest.ttl"
    ".local/bin/vantaro"
    ".local/share/applications/vantaro.desktop"
    ".local/share/icons/hicolor/scalable/apps/vantaro.svg"
    ".local/share/man/man1/vantaro.1.gz"
)
for file in "${expected[@]}"; do
    [ -f "$home/$file" ] || fail "$file was not installed"
done
ls "$home/.local/share/metainfo/"*.metainfo.xml >/dev/null 2>&1 || fail "no AppStream metadata in ~/.local/share/metainfo"
[ -x "$home/.local/bin/vantaro" ] || fail "the application is not executable"
grep -qx "Exec=\"$home/.local/bin/vantaro\"" "$home/.local/share/applications/vantaro.desktop" \
    || fail "the desktop entry does not start the installed application"
[ "$(stat -c %U "$home/.vst3/Vantaro.vst3")" = "$(stat -c %U "$home")" ] || fail "the installed bundle is not the user's"

# Stripped, as a package ships them: no symbol table left in any binary.
for binary in .vst3/Vantaro.vst3/Contents/x86_64-linux/Vantaro.so .lv2/Vantaro.lv2/libVantaro.so .local/bin/vantaro; do
    if readelf -S "$home/$binary" | grep -q '\.symtab'; then fail "$binary is not stripped"; fi
done

found_where_hosts_look() {   # found_where_hosts_look <when>
    local scan
    scan=$(as_user "$scanner")
    grep -qxF "Vantaro|Drusk|$version|Fx|$home/.vst3/Vantaro.vst3" <<<"$scan" \
        || fail "$1: a VST3 scan of the default folders does not find Vantaro $version in ~/.vst3: $scan"
    as_user lv2ls | grep -qxF "$uri" || fail "$1: lv2ls does not list $uri"
    [ "$(as_user lv2info "$uri" | sed -n 's/^\s*Bundle:\s*//p' | head -1)" = "file://$home/.lv2/Vantaro.lv2/" ] \
        || fail "$1: lv2info finds $uri elsewhere than in ~/.lv2"
}
found_where_hosts_look "after the install"

# The factory presets: every one in the user's VST3 preset folder, and listed for the plug-in by lilv.
[ "$(find "$home/.vst3/presets/Drusk/Vantaro" -name '*.vstpreset' | wc -l)" = \
  "$(find "$repository/resources/presets" -name '*.vantaro' | wc -l)" ] \
    || fail "the user's VST3 preset folder does not hold the whole factory bank"
presets_listed=$(as_user lv2info "$uri")
grep -qE $'^\t +Amber Loop$' <<<"$presets_listed" || fail "lv2info does not list the factory presets from ~/.lv2"

# ---- Another plug-in moves into the VST3 folder the install made.
as_user mkdir -p "$home/.vst3/Other.vst3"
as_user sh -c 'echo other > "$HOME/.vst3/Other.vst3/marker"'
installed=$(state)

# ---- A reinstall that fails halfway (the LV2 folder cannot be written) leaves the install as it was.
chmod a-w "$home/.lv2"
if as_user "$install" >/dev/null 2>&1; then fail "a reinstall into a folder it cannot write succeeded"; fi
chmod u+w "$home/.lv2"
if [ "$(state)" != "$installed" ]; then
    fail "the failed reinstall changed the home ('<' installed, '>' after the failure):"
    diff <(echo "$installed") <(echo "$(state)") >&2 || true
fi

# ---- The reinstall: the same files in the same places, no copies left beside them.
as_user "$install" || fail "the reinstall failed"
if [ "$(state)" != "$installed" ]; then
    fail "the reinstall did not give the same install ('<' first install, '>' reinstall):"
    diff <(echo "$installed") <(echo "$(state)") >&2 || true
fi
found_where_hosts_look "after the reinstall"

# ---- The uninstall: everything of ours gone; the other plug-in's folder, which the install made, stays.
expected_after=$( { echo "$before"; echo "d ./.vst3"; echo "d ./.vst3/Other.vst3"; echo "f ./.vst3/Other.vst3/marker"
                    (cd "$home" && md5sum ./.vst3/Other.vst3/marker); } | LC_ALL=C sort)
uninstalled_as_it_was() {   # uninstalled_as_it_was <when> [the install made ~/.vst3]
    local output
    output=$(as_user "$uninstall" 2>&1) || fail "$1: the uninstall failed: $output"
    if [ -n "${2:-}" ] && ! grep -q "kept $home/.vst3" <<<"$output"; then
        fail "$1: the uninstall does not say it kept the shared ~/.vst3: $output"
    fi
    if [ "$(state)" != "$expected_after" ]; then
        fail "$1: the uninstall did not leave the home as it was, with the other plug-in ('<' expected, '>' after):"
        diff <(echo "$expected_after") <(echo "$(state)") >&2 || true
    fi
}
uninstalled_as_it_was "after the reinstall" made-vst3-folder

# ---- The uninstall trusts nothing on its list: a line outside the install's folders stops it before anything
# goes, and a bundle folder replaced by a link is not followed (what it leads to stays, and so does the list).
# (This install finds ~/.vst3 there already: it is not the install's to remove, nor to mention.)
as_user "$install" >/dev/null || fail "the install after the uninstall failed"
list=$home/.local/share/vantaro/installed-files
as_user sh -c "echo precious > '$work/outside/libVantaro.so'"
as_user cp "$list" "$work/list"
as_user sh -c "echo 'f $work/outside/libVantaro.so' >> '$list'"
if as_user "$uninstall" >/dev/null 2>&1; then fail "the uninstall accepted a list naming a file outside its folders"; fi
[ -f "$work/outside/libVantaro.so" ] || fail "the uninstall removed a file outside its folders"
[ -f "$home/.vst3/Vantaro.vst3/Contents/Resources/moduleinfo.json" ] || fail "a refused list still removed files"
as_user cp "$work/list" "$list"

as_user mv "$home/.lv2/Vantaro.lv2" "$work/moved-aside.lv2"
as_user ln -s "$work/outside" "$home/.lv2/Vantaro.lv2"
if as_user "$uninstall" >/dev/null 2>&1; then fail "the uninstall reported success with a link in its place"; fi
[ "$(cat "$work/outside/libVantaro.so")" = precious ] || fail "the uninstall followed a link out of its folders"
[ -f "$list" ] || fail "the uninstall dropped its list with files still on it"
as_user rm "$home/.lv2/Vantaro.lv2"
uninstalled_as_it_was "after the link was taken away"

[ $failures = 0 ] && echo "user install: refused where it must be, found where hosts look, reinstalled and removed" \
    "without touching anything else"
exit $((failures > 0))
