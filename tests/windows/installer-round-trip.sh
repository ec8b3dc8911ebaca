#!/usr/bin/env bash
# The Windows installer under wine, in a prefix of its own made afresh: a silent install puts the bundle in the
# common VST3 folder, the factory presets in the shared VST3 preset folder and an entry in the system's list of programs; the smoke test loads the module from there, as
# a host scanning that folder would; the silent uninstall named by that entry leaves the prefix's program folders
# and the list of programs as they were.
# Usage: installer-round-trip.sh INSTALLER SMOKE_TEST PRODUCT COMPANY VERSION PREFIX
set -euo pipefail

installer=$1 smoke_test=$2 product=$3 company=$4 version=$5
export WINEPREFIX=$6
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w

key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
programs="$WINEPREFIX/drive_c/Program Files"
# What an installer may leave behind: the program folders (the users' folders hold what the plug-in itself writes
# when it runs, its presets and settings, which are the user's and outlive an uninstall) and the list of programs.
state() {
    (cd "$WINEPREFIX/drive_c" && find "Program Files" "Program Files (x86)" ProgramData -printf '%y %p\n' | LC_ALL=C sort)
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /reg:64 2>/dev/null | tr -d '\r' | LC_ALL=C sort
}
value() { wine reg query "$key" /v "$1" /reg:64 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"; }
before=$(state)

wine "$installer" /S
wineserver -w

bundle="$programs/Common Files/VST3/$product.vst3"
for file in "Contents/x86_64-win/$product.vst3" Contents/Resources/moduleinfo.json; do
    [ -f "$bundle/$file" ] || fail "the install did not put $file in the common VST3 folder"
done

# The factory presets in the shared VST3 preset folder, one .vstpreset per preset of the bank.
presets="$WINEPREFIX/drive_c/ProgramData/VST3 Presets/$company/$product"
bank=$(find "$(dirname "$0")/../../resources/presets" -maxdepth 1 -name '*.vantaro' | wc -l)
[ "$(find "$presets" -maxdepth 1 -name '*.vstpreset' 2>/dev/null | wc -l)" = "$bank" ] \
    || fail "the install did not put the $bank factory presets in C:\\ProgramData\\VST3 Presets\\$company\\$product"

[ "$(value DisplayVersion)" = "$version" ] || fail "the list of programs shows version '$(value DisplayVersion)', not $version"
[ "$(value Publisher)" = "$company" ] || fail "the list of programs shows publisher '$(value Publisher)', not $company"
uninstaller=$(value QuietUninstallString)
[ -n "$uninstaller" ] || fail "no uninstaller is registered in the list of programs"

# The module, loaded from where it was installed, by its Windows path.
wine "$smoke_test" "C:\\Program Files\\Common Files\\VST3\\$product.vst3\\Contents\\x86_64-win\\$product.vst3" \
    || fail "the smoke test fails on the installed module"

# The uninstall a person starts from the list of programs, silently. The uninstaller hands over to a copy of
# itself and returns at once: wineserver -w waits for the copy.
if [ -n "$uninstaller" ]; then
    program=$(sed -E 's/^"([^"]*)".*$/\1/' <<<"$uninstaller")
    read -r -a arguments <<<"$(sed -E 's/^"[^"]*" *//' <<<"$uninstaller")"
    wine "$program" "${arguments[@]}"
    wineserver -w
fi

after=$(state)
if [ "$before" != "$after" ]; then
    fail "the uninstall did not leave the prefix as it was ('<' before, '>' after):"
    diff <(echo "$before") <(echo "$after") >&2 || true
fi

[ $failures = 0 ] && echo "installer: installed into the common VST3 folder, loaded from there, uninstalled without a trace"
exit $((failures > 0))
