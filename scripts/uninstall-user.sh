#!/usr/bin/env bash
# Removes what scripts/install-user.sh installed, and nothing else: the files on its list
# (~/.local/share/vantaro/installed-files), then the folders it created, when they are empty. A folder that now
# holds someone else's files stays, and is named; that is no failure. Only paths inside the folders the install
# uses are touched, and a symbolic link found where the list has a file or a folder is left alone, never
# followed. The list goes last: whatever could not be removed stays on it (and the exit status is 1), so running
# this again finishes the job. Your presets and settings (~/.config/Drusk/Vantaro, ~/.config/Vantaro.settings)
# are yours and stay.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script_name=uninstall-user
. "$root/scripts/user-install-paths.sh"

if [ ! -f "$manifest" ]; then
    echo "$script_name: nothing to remove ($manifest does not exist)"
    exit 0
fi

read_list   # refuses a list that names anything outside the install's folders, before removing anything

remove_listed "${list_files[@]}" --
if [ ${#still_listed[@]} -gt 0 ]; then
    folder_lines=()
    for folder in "${list_folders[@]}"; do folder_lines+=("d $folder"); done
    write_list "${still_listed[@]}" "${folder_lines[@]}"
    echo "$script_name: some of Vantaro is still there (see above); $manifest still lists it" >&2
    exit 1
fi

# Every file is gone: the list goes, then the folders the install made (the list's own among them), if empty.
rm -f -- "$manifest"
remove_listed -- "${list_folders[@]}"
if [ ${#still_listed[@]} -gt 0 ]; then
    write_list "${still_listed[@]}"
    echo "$script_name: some folders Vantaro made are still there (see above); $manifest lists them" >&2
    exit 1
fi
echo "$script_name: Vantaro removed"
