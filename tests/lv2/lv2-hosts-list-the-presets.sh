#!/usr/bin/env bash
# Debian's LV2 tools, which we did not write, read the factory preset bundle beside the built Vantaro.lv2: lilv's
# lv2info lists every factory preset for the plug-in, and lv2_validate finds nothing to object to in the bundle.
# Usage: lv2-hosts-list-the-presets.sh PLUGIN_BUNDLE PRESET_BUNDLE URI FACTORY_PRESET_FOLDER
set -euo pipefail

bundle="$1"
presets="$(realpath "$2")"
uri="$3"
factory="$4"
export LV2_PATH="$(realpath "$(dirname "$bundle")")"   # lilv fails on a relative path
fail() { echo "lv2-hosts-list-the-presets: $*" >&2; exit 1; }

[ "$(dirname "$presets")" = "$LV2_PATH" ] || fail "the preset bundle is not beside the plug-in's: $presets"

# lv2info prints the plug-in's presets as the lines after "Presets:", one label each, indented. Besides the bank
# it lists "Default", the preset the framework's generator declares for the plug-in's single program.
info=$(lv2info "$uri")
listed=$(awk '/^\tPresets:/ { p = 1; next } p && /^\t +[^ ]/ { sub(/^\t +/, ""); print; next } { p = 0 }' <<<"$info" \
         | grep -v '^$' | LC_ALL=C sort)
wanted=$( (find "$factory" -maxdepth 1 -name '*.vantaro' -printf '%f\n' | sed 's/\.vantaro$//'; echo Default) | LC_ALL=C sort)

echo "lv2info lists these presets for $uri:"
echo "$listed"
if [ "$listed" != "$wanted" ]; then
    echo "'<' a factory preset lv2info does not list, '>' a preset it lists that is none:" >&2
    diff <(echo "$wanted") <(echo "$listed") >&2 || true
    fail "lv2info does not list exactly the factory bank"
fi

# Validated with the plug-in's description, which says what the presets apply to; what the validator reports on
# that description itself is the framework generator's, listed in framework-findings.txt (lv2-validate-bundle.sh).
known="$(dirname "$0")/framework-findings.txt"
findings=$(lv2_validate "$bundle"/*.ttl "$presets"/*.ttl 2>&1 \
           | awk '/^(error|warning):/ { if (f) print f; f = $0; next }
                  /^       /          { sub(/^ +/, ""); f = f " | " $0; next }
                  END                 { if (f) print f }' \
           | sed -E "s#${uri//./\\.}#URI#g; s/\\| b[0-9]+( |$)/| _:b\\1/g" \
           | grep -vxF -f <(sed -e '/^#/d' -e '/^\s*$/d' "$known") || true)
[ -z "$findings" ] || { echo "$findings" | cut -c1-200 | sort | uniq -c >&2; fail "lv2_validate objects to the preset bundle"; }

echo "lv2info: $(grep -c . <<<"$listed") presets listed, the bank and the framework's Default; lv2_validate: no findings on $(basename "$presets")"
