#!/usr/bin/env bash
# lv2_validate (lv2-dev, through sordi's sord_validate) over the bundle's .ttl files. The framework's generator
# writes descriptions the validator objects to; those findings are listed, with the reason, in the expected
# file. The check passes when the findings are exactly that list: any finding of our own fails it, and so does
# a listed finding that is gone (a newer framework fixed it: take it off the list).
# Usage: lv2-validate-bundle.sh BUNDLE URI EXPECTED_FINDINGS
set -euo pipefail

bundle="$1"
uri="$2"
expected="$3"

raw=$(lv2_validate "$bundle"/*.ttl 2>&1 || true)

# One line per finding: "message | subject | predicate | object", the plug-in's URI written as URI and blank
# node labels (which change from run to run) as _:b.
found=$(awk '/^(error|warning):/ { if (f) print f; f = $0; next }
             /^       /          { sub(/^ +/, ""); f = f " | " $0; next }
             END                 { if (f) print f }' <<<"$raw" \
        | sed -E "s#${uri//./\\.}#URI#g; s/\\| b[0-9]+( |$)/| _:b\\1/g" | LC_ALL=C sort)

wanted=$(sed -e '/^#/d' -e '/^\s*$/d' "$expected" | LC_ALL=C sort)

if [ "$found" != "$wanted" ]; then
    echo "lv2_validate's findings differ from the framework's known ones ($expected)." >&2
    echo "'>' found but not known (ours to fix, or a new framework finding), '<' known but gone:" >&2
    diff <(echo "$wanted") <(echo "$found") >&2 || true
    exit 1
fi

echo "lv2_validate: $(grep -c . <<<"$found") findings, all of them the framework generator's known ones, none of ours"
