#!/usr/bin/env bash
# Checks the Debian package with the tools a Debian system uses, on this machine (as root):
#   1. lintian: its findings must be exactly those explained in lintian-findings.txt (a finding of ours fails
#      the check, and so does a listed finding that is gone: take it off the list);
#   2. apt-get installs it, with the dependencies dpkg-shlibdeps computed;
#   3. the command is `vantaro`; desktop-file-validate and appstreamcli validate accept the desktop entry and
#      the AppStream metadata; lilv's lv2ls lists the LV2 plug-in, and a VST3 scan of the default folders finds
#      the VST3 plug-in in /usr/lib/vst3, with the same name, maker and version; the factory presets are in the
#      shared VST3 preset folder (/usr/share/vst3/presets/Drusk/Vantaro, one .vstpreset per factory preset) and
#      lilv's lv2info lists them all for the LV2 plug-in;
#   4. apt-get removes it (purge), and every file and folder it brought is gone: the folders hosts and desktops
#      read are as they were before.
# The package is removed even when a step fails, and one installed before the check is refused: this check must
# not take away something a person installed.
# The package's version must be the one the plug-ins report, and its LV2 URI the one its bundle declares.
# Usage: check-package.sh DEB VST3_FOLDER_SCANNER
set -euo pipefail

deb=$(realpath "$1") scanner=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
uri=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/lv2/Vantaro.lv2/manifest.ttl | sed -n 's/^<\(.*\)>$/\1/p' | head -1)
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# 1. lintian, informational findings included.
raw=$(lintian --display-info --tag-display-limit 0 "$deb" 2>&1 || true)
found=$(grep -E '^[EWIXP]: ' <<<"$raw" | sed -E "s/^([EWIXP]): $package( [a-z]+)?: /\\1: /" | LC_ALL=C sort -u || true)
wanted=$(sed -e '/^#/d' -e '/^\s*$/d' "$here/lintian-findings.txt" | LC_ALL=C sort -u)
echo "lintian $(lintian --version | awk '{print $2}') on $(basename "$deb"):"
echo "${found:-(no findings)}"
if [ "$found" != "$wanted" ]; then
    fail "lintian's findings differ from the explained ones in lintian-findings.txt ('>' found, '<' listed but gone):"
    diff <(echo "$wanted") <(echo "$found") >&2 || true
fi

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "installed"; then
    echo "check-package: $package is already installed here; remove it first (apt-get purge $package)" >&2
    exit 1
fi

# What the package may touch, before: it must look the same after the removal.
watched=(/usr/lib/vst3 /usr/lib/lv2 /usr/share/vst3 /usr/bin /usr/share/applications /usr/share/icons/hicolor
         /usr/share/man/man1 /usr/share/metainfo /usr/share/doc)
# (Some of the folders may not exist yet: find then names the others and fails, which is no failure here.)
state() { { find "${watched[@]}" -printf '%y %p\n' 2>/dev/null || true; } | LC_ALL=C sort; }
before=$(state)

remove() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=900 "$package" >/dev/null 2>&1 || true; }
trap remove EXIT

# 2. Installed as a user would, dependencies resolved by apt.
echo "check-package: apt-get install $deb"
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=900 "$deb" >"$(dirname "$deb")/apt-install.log" 2>&1; then
    cat "$(dirname "$deb")/apt-install.log" >&2
    echo "check-package: apt-get could not install the package" >&2
    exit 1
fi
mapfile -t files < <(dpkg -L "$package")
echo "check-package: installed, $(dpkg-query -W -f='${Installed-Size}' "$package") KiB, depends on: $(dpkg-query -W -f='${Depends}' "$package")"

metainfo=$(printf '%s\n' "${files[@]}" | grep -x '/usr/share/metainfo/.*\.metainfo\.xml' || true)
for file in /usr/lib/vst3/Vantaro.vst3/Contents/x86_64-linux/Vantaro.so \
            /usr/lib/vst3/Vantaro.vst3/Contents/Resources/moduleinfo.json \
            /usr/lib/lv2/Vantaro.lv2/libVantaro.so /usr/lib/lv2/Vantaro.lv2/manifest.ttl \
            /usr/lib/lv2/VantaroPresets.lv2/manifest.ttl /usr/bin/vantaro \
            /usr/share/applications/vantaro.desktop /usr/share/icons/hicolor/scalable/apps/vantaro.svg \
            /usr/share/man/man1/vantaro.1.gz "${metainfo:-/usr/share/metainfo/(AppStream metadata)}" \
            /usr/share/doc/vantaro/copyright /usr/share/doc/vantaro/changelog.gz; do
    printf '%s\n' "${files[@]}" | grep -qxF "$file" || fail "the package does not hold $file"
    [ -f "$file" ] || fail "$file is not on the system after the install"
done

# The command is on PATH under the package's lower-case name, and its manual page is found by that name.
[ "$(command -v vantaro)" = /usr/bin/vantaro ] || fail "'vantaro' is not the installed command"
man -w vantaro >/dev/null 2>&1 || fail "man does not find vantaro(1)"

# The desktop entry and the AppStream metadata, checked by the freedesktop.org and AppStream validators
# (their warnings fail the check too; the metadata's one informational finding is its ID on the reserved
# example domain, as the website's).
echo "desktop-file-validate /usr/share/applications/vantaro.desktop:"
desktop-file-validate /usr/share/applications/vantaro.desktop || fail "desktop-file-validate refuses the desktop entry"
grep -qx "Exec=vantaro" /usr/share/applications/vantaro.desktop || fail "the desktop entry does not start 'vantaro'"
if [ -n "$metainfo" ]; then
    echo "appstreamcli validate --no-net $metainfo:"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses $metainfo"
fi

# 3. Found where hosts look, by tools that are told nothing but the default folders: a home of its own, so
# that a user install cannot answer in the system's place.
scan_home=$(mktemp -d)
scan=$(HOME="$scan_home" "$scanner")
echo "VST3 scan of the default folders:"; echo "$scan"
grep -qxF "Vantaro|Drusk|$version|Fx|/usr/lib/vst3/Vantaro.vst3" <<<"$scan" \
    || fail "a VST3 scan of the default folders does not find Vantaro $version in /usr/lib/vst3"
lv2=$(HOME="$scan_home" env -u LV2_PATH lv2ls)
grep -qxF "$uri" <<<"$lv2" || fail "lv2ls does not list $uri"
[ "$(HOME="$scan_home" env -u LV2_PATH lv2info "$uri" | sed -n 's/^\s*Bundle:\s*//p' | head -1)" = "file:///usr/lib/lv2/Vantaro.lv2/" ] \
    || fail "lv2info does not find $uri in /usr/lib/lv2"

# The factory bank where hosts look for presets: exactly one .vstpreset per factory preset (the bank's files in
# the repository) in the shared VST3 preset folder, and every one of them listed by lv2info for the LV2 plug-in.
factory=$(find "$here/../../resources/presets" -maxdepth 1 -name '*.vantaro' -printf '%f\n' | sed 's/\.vantaro$//' | LC_ALL=C sort)
shared=$(find /usr/share/vst3/presets/Drusk/Vantaro -maxdepth 1 -printf '%f\n' 2>/dev/null | grep -v '^Vantaro$' \
         | sed 's/\.vstpreset$//' | LC_ALL=C sort || true)
echo "check-package: $(grep -c . <<<"$shared") .vstpreset files in /usr/share/vst3/presets/Drusk/Vantaro"
if [ "$shared" != "$factory" ]; then
    fail "the shared VST3 preset folder does not hold exactly the factory bank ('<' missing, '>' not of the bank):"
    diff <(echo "$factory") <(echo "$shared") >&2 || true
fi
lv2presets=$(HOME="$scan_home" env -u LV2_PATH lv2info "$uri" \
             | awk '/^\tPresets:/ { p = 1; next } p && /^\t +[^ ]/ { sub(/^\t +/, ""); print; next } { p = 0 }' \
             | grep -vx 'Default' | LC_ALL=C sort || true)   # Default: the framework's preset for its single program
echo "check-package: lv2info lists $(grep -c . <<<"$lv2presets") presets for $uri"
[ "$lv2presets" = "$factory" ] || fail "lv2info does not list exactly the factory bank for $uri"
rm -rf "$scan_home"

# 4. Removed: dpkg forgets it, and nothing it brought stays.
trap - EXIT
echo "check-package: apt-get purge $package"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=900 "$package" >/dev/null
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "installed"; then fail "dpkg still lists $package"; fi
left=$(for file in "${files[@]}"; do [ -e "$file" ] && [ ! -d "$file" ] && echo "$file"; done || true)
[ -z "$left" ] || fail "files of the package are still there after the purge: $left"
after=$(state)
if [ "$before" != "$after" ]; then
    fail "the purge did not leave the system as it was ('<' before, '>' after):"
    diff <(echo "$before") <(echo "$after") >&2 || true
fi

[ $failures = 0 ] && echo "check-package: lintian as explained; installed, found by lv2ls and a VST3 scan, the factory presets where hosts look, purged without a trace"
exit $((failures > 0))
