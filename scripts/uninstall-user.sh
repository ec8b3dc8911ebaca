#!/usr/bin/env bash
# Removes what scripts/install-user.sh installed, and nothing else: the files it lists in
# ~/.local/share/vantaro/installed-files, then the folders it created, if they are empty (a folder that now holds
# something of someone else's stays, and is named).
set -euo pipefail

manifest="${XDG_DATA_HOME:-$HOME/.local/share}/vantaro/installed-files"

if [ ! -f "$manifest" ]; then
    echo "uninstall-user: nothing to remove ($manifest does not exist)"
    exit 0
fi

mapfile -t entries < "$manifest"
kept=0

# Newest first: files before the folders that hold them.
for ((i = ${#entries[@]} - 1; i >= 0; i--)); do
    kind=${entries[i]%% *}
    path=${entries[i]#* }
    case "$kind" in
        f) rm -f -- "$path" ;;
        d) if [ -d "$path" ] && ! rmdir -- "$path" 2>/dev/null; then
               echo "uninstall-user: kept $path: it holds files Vantaro did not install" >&2
               kept=1
           fi ;;
        *) echo "uninstall-user: $manifest: unexpected line '${entries[i]}'" >&2; exit 1 ;;
    esac
done

echo "uninstall-user: Vantaro removed"
exit $kept
