#!/usr/bin/env bash
# Installs Vantaro for the current user, where Linux hosts and desktops look without root:
#   ~/.vst3/Vantaro.vst3, ~/.lv2/Vantaro.lv2, ~/.local/bin/Vantaro, its desktop entry and icon in ~/.local/share
# and its manual page in ~/.local/share/man; the factory presets in ~/.vst3/presets/Drusk/Vantaro and
# ~/.lv2/VantaroPresets.lv2. scripts/uninstall-user.sh removes exactly what this installed: the
# list is kept in ~/.local/share/vantaro/installed-files. Installing again replaces the earlier install.
#
# Usage: scripts/install-user.sh [build tree]
#   Without a tree, builds build/release first (as shipped). The files are the ones `cmake --install` puts in a
#   system prefix (cmake/Install.cmake), moved to the user's folders.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -gt 0 ]; then
    tree=$(realpath "$1")
else
    "$root/scripts/build.sh" release
    tree="$root/build/release"
fi

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
manifest="$data_home/vantaro/installed-files"

if [ -f "$manifest" ]; then
    "$root/scripts/uninstall-user.sh"
fi

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cmake --install "$tree" --prefix "$staging" --strip >/dev/null

installed=()   # what was made, in order: "d <folder>" for folders this install created, "f <file>"

make_folder() {   # make_folder <folder>: creates it and any missing parents, recording each one it created
    local folder=$1
    [ -d "$folder" ] && return 0
    make_folder "$(dirname "$folder")"
    mkdir "$folder"
    installed+=("d $folder")
}

place() {         # place <staged file or folder> <destination>: copies it, recording every folder and file
    local from=$1 to=$2 item
    [ -e "$from" ] || return 0
    case "$to" in *$'\n'*) echo "install-user: refusing a path with a line break: $to" >&2; exit 1 ;; esac
    if [ -e "$to" ]; then
        echo "install-user: $to exists and was not installed by this script; move it away first" >&2
        exit 1
    fi
    if [ -d "$from" ]; then
        make_folder "$to"
        while IFS= read -r -d '' item; do
            place "$from/$item" "$to/$item"
        done < <(cd "$from" && find . -mindepth 1 -maxdepth 1 -printf '%P\0' | sort -z)
    else
        make_folder "$(dirname "$to")"
        cp -p "$from" "$to"
        installed+=("f $to")
    fi
}

# The list is written whatever happens next, so that an interrupted install can still be removed.
write_manifest() {
    [ ${#installed[@]} -gt 0 ] || return 0
    make_folder "$(dirname "$manifest")"
    printf '%s\n' "${installed[@]}" "f $manifest" > "$manifest"
}
trap 'write_manifest; rm -rf "$staging"' EXIT

place "$staging/lib/vst3/Vantaro.vst3" "$HOME/.vst3/Vantaro.vst3"
place "$staging/lib/lv2/Vantaro.lv2" "$HOME/.lv2/Vantaro.lv2"
place "$staging/bin/Vantaro" "$HOME/.local/bin/Vantaro"
place "$staging/share/icons/hicolor/scalable/apps/vantaro.svg" "$data_home/icons/hicolor/scalable/apps/vantaro.svg"
place "$staging/share/man/man1/Vantaro.1.gz" "$data_home/man/man1/Vantaro.1.gz"

# --- The factory presets, where hosts look for them (cmake/HostPresets.cmake) ----------------------------------
# The user's VST3 preset folder may hold the user's own presets already: each of ours is placed alone, and a
# preset of the same name stays as it is. The LV2 presets are a bundle of their own beside the plug-in's.
for preset in "$staging/share/vst3/presets/Drusk/Vantaro"/*.vstpreset; do
    to="$HOME/.vst3/presets/Drusk/Vantaro/${preset##*/}"
    [ -e "$to" ] || place "$preset" "$to"
done
place "$staging/lib/lv2/VantaroPresets.lv2" "$HOME/.lv2/VantaroPresets.lv2"
# --- end of the factory presets ----------------------------------------------------------------------------------

# ~/.local/bin is on PATH only for login shells that found it at start: the desktop entry names the program fully.
desktop="$staging/share/applications/vantaro.desktop"
if [ -f "$desktop" ]; then
    sed -i "s|^Exec=Vantaro$|Exec=\"$HOME/.local/bin/Vantaro\"|" "$desktop"
    place "$desktop" "$data_home/applications/vantaro.desktop"
fi

echo "install-user: Vantaro installed in $HOME (${#installed[@]} files and folders; $manifest lists them)"
