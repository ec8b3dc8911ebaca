#!/usr/bin/env bash
# Installs everything a build needs on a fresh Debian 12 machine (run as root) and fetches the typeface.
# Safe to run again: installed packages and a verified font are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build make g++ pkg-config ccache juce-modules-source libgtest-dev libbenchmark-dev
          xvfb xauth sox
          # sox's Ogg Vorbis writer, for the factory gallery's previews (sox itself depends on it today)
          libsox-fmt-base
          # real mouse and keyboard events (XTEST) for the editor's tests
          libxtst-dev
          # the sanitizer trees and the fuzzers (libFuzzer's runtime comes with clang's runtime package)
          clang libclang-rt-14-dev
          # outside LV2 hosts and checkers: lv2ls, lv2info, lv2_validate (which needs sordi)
          lilv-utils lv2-dev sordi
          # the standalone application's JACK support (the library itself is opened at run time)
          libjack-jackd2-dev
          # the Debian package: CPack's dependency scan (dpkg-shlibdeps, file) and Debian's own checker
          dpkg-dev file lintian
          # the editor draws what the embedded face lacks with a system face that fontconfig finds; a CJK face
          # for the tests that prove it
          libfontconfig-dev fonts-wqy-microhei)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# npm fetches the typeface; any npm will do (some machines carry one outside Debian's packages).
command -v npm >/dev/null || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}" >/dev/null
fi

./scripts/fetch-font.sh
