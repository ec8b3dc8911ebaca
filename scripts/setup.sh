#!/usr/bin/env bash
# Installs everything a build needs on a fresh Debian 12 machine (run as root) and fetches the typeface.
# Safe to run again: installed packages and a verified font are left alone.
#
#   scripts/setup.sh                as root: install what is missing, fetch the typeface
#   scripts/setup.sh --check-build  as anyone, changing nothing: say what building the shipped plug-ins and
#                                   application still lacks (scripts/install-user.sh asks this before it builds)
set -euo pipefail
cd "$(dirname "$0")/.."

# What building the shipped formats needs (the release tree: the plug-ins, the application, the tools).
build_packages=(cmake ninja-build make g++ pkg-config ccache juce-modules-source
                # the standalone application's JACK support (the library itself is opened at run time)
                libjack-jackd2-dev
                # the editor draws what the embedded face lacks with a system face that fontconfig finds
                libfontconfig-dev)
packages=("${build_packages[@]}"
          libgtest-dev libbenchmark-dev xvfb xauth sox
          # sox's Ogg Vorbis writer, for the factory gallery's previews (sox itself depends on it today)
          libsox-fmt-base
          # real mouse and keyboard events (XTEST) for the editor's tests
          libxtst-dev
          # a desktop for the editor in hosts we did not write: a click-to-focus window manager, jalv's GTK host
          # for the LV2 bundle and a JACK server (on a dummy sound card) for it to play through
          openbox x11-utils jalv jackd2
          # and a DAW there, Ardour 7 (its GUI, and its headless tools that make the session it opens)
          ardour
          # the sanitizer trees and the fuzzers (libFuzzer's runtime comes with clang's runtime package)
          clang libclang-rt-14-dev
          # outside LV2 hosts and checkers: lv2ls, lv2info, lv2_validate (which needs sordi)
          lilv-utils lv2-dev sordi
          # the Debian package: CPack's dependency scan (dpkg-shlibdeps, file), Debian's own checker, and the
          # validators of the desktop entry and the AppStream metadata
          dpkg-dev file lintian desktop-file-utils appstream
          # a CJK face for the tests that prove the fallback to system faces
          fonts-wqy-microhei)

not_installed() {   # not_installed <package...>: prints those of them dpkg does not have installed
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

if [ "${1:-}" = --check-build ]; then
    lacking=$(not_installed "${build_packages[@]}")
    status=0
    if [ -n "$lacking" ]; then
        echo "setup: these packages are missing: $(echo $lacking)" >&2
        status=1
    fi
    if ! ./scripts/fetch-font.sh --check; then
        status=1
    fi
    [ $status = 0 ] || echo "setup: run 'sudo ./scripts/setup.sh' once (it installs them and fetches the typeface)" >&2
    exit $status
fi

mapfile -t missing < <(not_installed "${packages[@]}")

# npm fetches the typeface; any npm will do (some machines carry one outside Debian's packages).
command -v npm >/dev/null || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}" >/dev/null
fi

./scripts/fetch-font.sh
