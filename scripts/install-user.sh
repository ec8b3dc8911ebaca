#!/usr/bin/env bash
# Installs Vantaro for the current user, without root, where Linux hosts and desktops look:
#   ~/.vst3/Vantaro.vst3, ~/.lv2/Vantaro.lv2, ~/.local/bin/vantaro, and in ~/.local/share its desktop entry,
#   icon, manual page and AppStream metadata; the factory presets in ~/.vst3/presets/Drusk/Vantaro and
#   ~/.lv2/VantaroPresets.lv2, where hosts look for them.
# scripts/uninstall-user.sh removes exactly what this installed: the list is ~/.local/share/vantaro/installed-files.
#
# Usage: scripts/install-user.sh    (as yourself, after 'sudo ./scripts/setup.sh' once)
#
# In order: it checks everything it needs before building (not root; the packages and the typeface; no file of
# someone else's where it would install), builds the release formats in a tree of the user's own
# (VANTARO_USER_BUILD_TREE, by default build/user in the repository, or ~/.cache/vantaro-build when the
# repository's build folder belongs to someone else), stages the install there, copies it beside the places it
# goes, and only then swaps each thing into place. A failure before the swap leaves an earlier install as it was;
# the swap is a rename per item, undone if one fails. Installing again replaces the earlier install.
#
# VANTARO_INSTALL_FROM=<tree> installs from a tree built already, without building (the tests use their own).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script_name=install-user
. "$root/scripts/user-install-paths.sh"

die() { echo "$script_name: $*" >&2; exit 1; }

# ---- 1. Everything checked before anything is built or changed.

[ "$(id -u)" != 0 ] || die "run this as the user who will use Vantaro, not as root (root installs the package:
    see the README)"
[ -n "${HOME:-}" ] && [ -d "$HOME" ] && [ -w "$HOME" ] || die "your home folder ('${HOME:-}') is not a writable folder"
is_plain_path "$HOME" || die "your home folder's path ('$HOME') is not a plain absolute path"
case "$HOME$data_home" in
    *[\"\`\$\\\|]*) die "the desktop entry cannot name a program under '$HOME' (it holds a quote, \$, | or \\)" ;;
esac

"$root/scripts/setup.sh" --check-build || exit 1

staged_items=(lib/vst3/Vantaro.vst3 lib/lv2/Vantaro.lv2 lib/lv2/VantaroPresets.lv2 bin/vantaro
              share/applications/vantaro.desktop share/icons/hicolor/scalable/apps/vantaro.svg
              share/man/man1/vantaro.1.gz)
destinations=("$HOME/.vst3/Vantaro.vst3" "$HOME/.lv2/Vantaro.lv2" "$HOME/.lv2/VantaroPresets.lv2" "$HOME/.local/bin/vantaro"
              "$data_home/applications/vantaro.desktop" "$data_home/icons/hicolor/scalable/apps/vantaro.svg"
              "$data_home/man/man1/vantaro.1.gz")

read_list
declare -A listed=()
for path in "${list_files[@]}"; do listed[$path]=f; done
for path in "${list_folders[@]}"; do listed[$path]=d; done

# A destination must be free, or hold what the list says an earlier install put there.
check_free() {   # check_free <destination> <f|d>
    local to=$1 kind=$2 item
    if [ -L "$to" ] || { [ -e "$to" ] && [ "${listed[$to]:-}" != "$kind" ]; }; then
        die "$to is there already and was not installed by this script (a copy made by hand, or another
    program's): move it away, then run this again. Nothing was built or changed."
    fi
    crosses_symlink "$to" && die "a folder on the way to $to is a symbolic link now; nothing was changed"
    [ -d "$to" ] && [ "$kind" = d ] || return 0
    while IFS= read -r -d '' item; do   # inside a listed bundle, every file must be listed too
        [ -L "$item" ] && die "$item is a symbolic link, not something this script installed; nothing was changed"
        [ -n "${listed[$item]:-}" ] || die "$item is not something this script installed: move it away first"
    done < <(find "$to" -mindepth 1 -print0)
}
for i in "${!destinations[@]}"; do
    case "${staged_items[i]}" in
        lib/*) check_free "${destinations[i]}" d ;;
        *) check_free "${destinations[i]}" f ;;
    esac
done

# Whose tree: the user's own, which this user can write.
own_tree() {
    local tree=${VANTARO_USER_BUILD_TREE:-}
    if [ -z "$tree" ]; then
        tree="$root/build/user"
        if { [ -e "$tree" ] && [ ! -w "$tree" ]; } || { [ ! -e "$tree" ] && [ -e "$root/build" ] && [ ! -w "$root/build" ]; } \
           || { [ ! -e "$root/build" ] && [ ! -w "$root" ]; }; then
            tree="${XDG_CACHE_HOME:-$HOME/.cache}/vantaro-build"
        fi
    fi
    echo "$tree"
}
if [ -n "${VANTARO_INSTALL_FROM:-}" ]; then
    tree=$(realpath "$VANTARO_INSTALL_FROM")
    [ -f "$tree/cmake_install.cmake" ] || die "$tree is not a configured build tree"
else
    tree=$(own_tree)
    if [ -e "$tree" ] && [ ! -w "$tree" ]; then
        die "the build tree $tree is not yours to write: set VANTARO_USER_BUILD_TREE to a folder of yours"
    fi
fi

# ---- 2. Build (as shipped) and stage. Nothing in the home has changed yet.

if [ -z "${VANTARO_INSTALL_FROM:-}" ]; then
    echo "$script_name: building in $tree (the first build takes a while; see the README)"
    mkdir -p "$tree"
    VANTARO_BUILD_TREE="$tree" "$root/scripts/build.sh" release --target Vantaro_VST3 Vantaro_LV2 Vantaro_Standalone
fi

work=$(mktemp -d)
new_list=() swapped=() created=() committed=0
# Undoes steps 3 and 4: the earlier items back in place, the copies and the folders this run made gone.
rollback() {
    local to
    for to in "${swapped[@]}"; do
        rm -rf -- "$to"
        if [ -e "$to.vantaro-old" ]; then mv -T -- "$to.vantaro-old" "$to"; fi
    done
    for i in "${!destinations[@]}"; do rm -rf -- "${destinations[i]}.vantaro-new"; done
    for ((i = ${#created[@]} - 1; i >= 0; i--)); do rmdir -- "${created[i]}" 2>/dev/null || true; done
    swapped=()
}
cleanup() {
    local status=$?
    if [ $status != 0 ] && [ $committed = 0 ]; then
        rollback
        echo "$script_name: failed; an earlier install is as it was" >&2
    elif [ $status != 0 ]; then
        echo "$script_name: Vantaro is installed, but what an earlier install left could not all be removed" >&2
    fi
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

cmake --install "$tree" --prefix "$work/staged" --strip >/dev/null

# ~/.local/bin is on PATH only for shells started after it existed: the desktop entry names the program fully.
sed -i "s|^Exec=vantaro\$|Exec=\"$HOME/.local/bin/vantaro\"|" "$work/staged/share/applications/vantaro.desktop"
grep -qx "Exec=\"$HOME/.local/bin/vantaro\"" "$work/staged/share/applications/vantaro.desktop" \
    || die "the staged desktop entry has an unexpected Exec line"

# The AppStream file's name is its component ID, known once staged; it is checked like the others, still before
# anything is changed.
for file in "$work/staged/share/metainfo"/*.metainfo.xml; do
    [ -f "$file" ] || die "no AppStream metadata was staged"
    staged_items+=("share/metainfo/$(basename "$file")")
    destinations+=("$data_home/metainfo/$(basename "$file")")
    check_free "$data_home/metainfo/$(basename "$file")" f
done

# The factory presets where VST3 hosts look for a user's presets, one file each: that folder may hold presets of
# the user's own, which are left alone (a preset of ours whose name one of theirs has stops the install, above).
for file in "$work/staged/share/vst3/presets/Drusk/Vantaro"/*.vstpreset; do
    [ -f "$file" ] || die "no factory presets were staged"
    staged_items+=("share/vst3/presets/Drusk/Vantaro/$(basename "$file")")
    destinations+=("$HOME/.vst3/presets/Drusk/Vantaro/$(basename "$file")")
    check_free "$HOME/.vst3/presets/Drusk/Vantaro/$(basename "$file")" f
done

# ---- 3. Copy each item beside its place under a name no host or desktop reads, recording what it holds.

make_folder() {   # creates a folder and its missing parents, recording each one it created
    local folder=$1
    [ -d "$folder" ] && return 0
    make_folder "$(dirname "$folder")"
    mkdir "$folder"
    created+=("$folder")
    new_list+=("d $folder")
}

record_tree() {   # record_tree <staged item> <destination>: the list's lines for what the item will be
    local from=$1 to=$2 item
    if [ -d "$from" ]; then
        new_list+=("d $to")
        while IFS= read -r -d '' item; do
            if [ -d "$from/$item" ]; then new_list+=("d $to/$item"); else new_list+=("f $to/$item"); fi
        done < <(cd "$from" && find . -mindepth 1 -printf '%P\0' | LC_ALL=C sort -z)
    else
        new_list+=("f $to")
    fi
}

make_folder "$(dirname "$manifest")"
for i in "${!destinations[@]}"; do
    from="$work/staged/${staged_items[i]}" to=${destinations[i]}
    [ -e "$from" ] || die "the build did not produce ${staged_items[i]}"
    make_folder "$(dirname "$to")"
    rm -rf -- "$to.vantaro-new"
    cp -R -p -- "$from" "$to.vantaro-new"
    record_tree "$from" "$to"
done

# ---- 4. Swap: each item into place with a rename, the earlier one kept aside until all are in.


for i in "${!destinations[@]}"; do
    to=${destinations[i]}
    rm -rf -- "$to.vantaro-old"
    [ -e "$to" ] && mv -T -- "$to" "$to.vantaro-old"
    swapped+=("$to")
    mv -T -- "$to.vantaro-new" "$to"
done

# The earlier install's folders that still hold something of ours stay on the list, so that the uninstall
# removes them once they are empty.
for folder in "${list_folders[@]}"; do
    case " ${new_list[*]} " in *" d $folder "*) continue ;; esac
    [ -d "$folder" ] && new_list+=("d $folder")
done
write_list "${new_list[@]}"
committed=1 swapped=() created=()   # from here on, a failure no longer rolls back

# ---- 5. What the earlier install had and this one does not (older names), and the earlier copies.

for i in "${!destinations[@]}"; do rm -rf -- "${destinations[i]}.vantaro-old"; done
declare -A now_listed=()
for line in "${new_list[@]}"; do now_listed[${line#? }]=1; done
gone_files=() gone_folders=()
for path in "${list_files[@]}"; do [ -n "${now_listed[$path]:-}" ] || gone_files+=("$path"); done
for path in "${list_folders[@]}"; do [ -n "${now_listed[$path]:-}" ] || gone_folders+=("$path"); done
if [ ${#gone_files[@]} -gt 0 ] || [ ${#gone_folders[@]} -gt 0 ]; then
    remove_listed "${gone_files[@]}" -- "${gone_folders[@]}"
    [ ${#still_listed[@]} = 0 ] || write_list "${new_list[@]}" "${still_listed[@]}"
fi

echo "$script_name: Vantaro installed in $HOME (the list of what it made: $manifest)"
case ":$PATH:" in
    *":$HOME/.local/bin:"*) ;;
    *) echo "$script_name: ~/.local/bin is not on your PATH yet: start Vantaro from the desktop's menu, or log in
    again (Debian's ~/.profile adds the folder when it exists), or run $HOME/.local/bin/vantaro" ;;
esac
