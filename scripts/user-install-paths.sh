# Sourced by scripts/install-user.sh and scripts/uninstall-user.sh: where the user install puts things, the list
# of what it made, and the rules both scripts keep when they remove something.
#
# The list (~/.local/share/vantaro/installed-files) has one line per thing the install made: "d <folder>" for a
# folder it created, "f <file>" for a file. Nothing outside the folders it installs into (install_roots) is ever
# removed, a symbolic link found where the list has a folder or a file is never followed nor removed, and the
# list itself is not on the list: it goes last, once everything on it is gone.

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
manifest="$data_home/vantaro/installed-files"

# The folders the install puts its files into. Files on the list must lie inside one of them.
install_roots=("$HOME/.vst3" "$HOME/.lv2" "$HOME/.local/bin" "$data_home/applications" "$data_home/icons"
               "$data_home/man" "$data_home/metainfo" "$data_home/vantaro")

is_plain_path() {   # absolute, without "." or ".." parts, doubled or trailing slashes, or line breaks
    case "$1" in
        /*) ;;
        *) return 1 ;;
    esac
    case "$1" in
        */./*|*/../*|*/.|*/..|*//*|*/|*$'\n'*) return 1 ;;
    esac
    return 0
}

is_inside_a_root() {   # is_inside_a_root <path>: strictly inside one of the install roots
    local root
    for root in "${install_roots[@]}"; do
        case "$1" in "$root"/*) return 0 ;; esac
    done
    return 1
}

may_hold_folder() {   # a root, inside a root, or a folder of the home that leads to a root (~/.local)
    local root
    is_inside_a_root "$1" && return 0
    for root in "${install_roots[@]}"; do
        [ "$1" = "$root" ] && return 0
        case "$root" in "$1"/*) case "$1" in "$HOME"/*) return 0 ;; esac ;; esac
    done
    return 1
}

# Whether reaching <path> goes through a symbolic link below the home: a recorded folder replaced by a link
# could lead anywhere, and nothing behind it is ours. (A link the user made above the install roots, say ~/.vst3
# onto another disk, is the user's own choice of place and is followed, by the install as by the removal.)
crosses_symlink() {
    local path=$1 part=
    local rest=${path#"$HOME"/}
    [ "$rest" = "$path" ] && rest=${path#/}
    local prefix=${path%"$rest"}
    local IFS=/
    local -a parts
    read -r -a parts <<<"$rest"
    local i
    for ((i = 0; i < ${#parts[@]} - 1; i++)); do
        part="${part:+$part/}${parts[i]}"
        local folder="$prefix$part"
        if [ -L "$folder" ] && { is_inside_a_root "$folder" || is_recorded_folder "$folder"; }; then
            return 0
        fi
    done
    return 1
}

declare -A recorded_folders=()
is_recorded_folder() { [ -n "${recorded_folders[$1]:-}" ]; }

# read_list: fills list_files and list_folders from the list, refusing a damaged or hostile one (exit 1).
list_files=() list_folders=()
read_list() {
    list_files=() list_folders=() recorded_folders=()
    [ -f "$manifest" ] || return 0
    local line kind path number=0
    while IFS= read -r line || [ -n "$line" ]; do
        number=$((number + 1))
        kind=${line%% *} path=${line#* }
        [ "$path" = "$manifest" ] && continue   # earlier installs listed the list itself
        if ! is_plain_path "$path"; then
            echo "$script_name: $manifest:$number: not a plain absolute path: '$path'; nothing was changed" >&2
            exit 1
        fi
        case "$kind" in
            f) is_inside_a_root "$path" || { refuse_line "$number" "$path"; }
               list_files+=("$path") ;;
            d) may_hold_folder "$path" || { refuse_line "$number" "$path"; }
               list_folders+=("$path"); recorded_folders[$path]=1 ;;
            *) echo "$script_name: $manifest:$number: unexpected line '$line'; nothing was changed" >&2; exit 1 ;;
        esac
    done < "$manifest"
}
refuse_line() {
    echo "$script_name: $manifest:$2 lies outside the folders the install uses; nothing was changed" >&2
    echo "$script_name: (the list names $2 on line $1)" >&2
    exit 1
}

# write_list <line...>: replaces the list in one step, so that it is never half written; sorted, so that the
# same install gives the same list.
write_list() {
    mkdir -p "$(dirname "$manifest")"
    printf '%s\n' "$@" | LC_ALL=C sort -u > "$manifest.new"
    mv -f "$manifest.new" "$manifest"
}

holds_still_listed() {   # whether something inside <folder> stays on the list
    local entry
    for entry in "${still_listed[@]}"; do
        case "${entry#? }" in "$1"/*) return 0 ;; esac
    done
    return 1
}

# remove_listed <files...> -- <folders...>: removes the files, then the folders that are empty (deepest first).
# Sets still_listed to what could not be removed and must stay on the list, and reports what it kept: a folder
# that holds someone else's files stays (that is no failure), a link or a path behind one is left alone.
still_listed=()
remove_listed() {
    local -a files=() folders=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do files+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    folders=("$@")
    still_listed=()
    local path
    for path in "${files[@]}"; do
        if [ ! -e "$path" ] && [ ! -L "$path" ]; then
            continue
        elif crosses_symlink "$path"; then
            echo "$script_name: left $path alone: a folder on the way to it is now a symbolic link" >&2
            still_listed+=("f $path")
        elif [ -L "$path" ] || [ ! -f "$path" ]; then
            echo "$script_name: left $path alone: it is no longer the file Vantaro installed" >&2
            still_listed+=("f $path")
        elif ! rm -f -- "$path"; then
            still_listed+=("f $path")
        fi
    done
    # Deepest first: a folder's path is longer than its parent's.
    local sorted
    sorted=$(for path in "${folders[@]}"; do printf '%d\t%s\n' "${#path}" "$path"; done | sort -rn | cut -f2-)
    while IFS= read -r path; do
        [ -n "$path" ] || continue
        if [ ! -e "$path" ] && [ ! -L "$path" ]; then
            continue
        elif crosses_symlink "$path" || [ -L "$path" ] || [ ! -d "$path" ]; then
            echo "$script_name: left $path alone: it is no longer the folder Vantaro made" >&2
            still_listed+=("d $path")
        elif ! rmdir -- "$path" 2>/dev/null; then
            if holds_still_listed "$path" || [ -z "$(ls -A -- "$path" 2>/dev/null)" ]; then
                still_listed+=("d $path")
            else
                echo "$script_name: kept $path: it holds files Vantaro did not install"
            fi
        fi
    done <<<"$sorted"
}
