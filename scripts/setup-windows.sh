#!/usr/bin/env bash
# Prepares a Debian 12 machine (run as root) to cross-build the Windows module and smoke-test it under wine:
# everything the Linux build needs, the mingw-w64 toolchain and wine, and static mingw builds of libjpeg and
# libpng. Debian's JUCE always links the system zlib, libjpeg and libpng; Debian ships zlib for mingw but not
# the other two, so they are built here from Debian's own source packages, pinned by hash. Nothing third-party
# is committed: sources, builds and the installed libraries live in git-ignored folders.
# Safe to run again: installed packages and libraries built from the pinned sources are left alone.
set -euo pipefail
self=$(readlink -f "$0")
cd "$(dirname "$self")/.."
root=$(pwd)

./scripts/setup.sh

packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev
          wine wine64 dpkg-dev xz-utils
          # the installer (makensis)
          nsis)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup-windows: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}" >/dev/null
fi

# Pinned source packages: name, version, then each file with its sha256. A Debian update that replaces one of
# these versions on the mirror makes the download fail loudly: pin the new version and hashes here after
# checking its changelog.
sources=(
    "libjpeg-turbo 1:2.1.5-2
     libjpeg-turbo_2.1.5-2.dsc d718ead0dfbcbc8523665c02a7f7152e31039ded641d022868722623bb3b486d
     libjpeg-turbo_2.1.5.orig.tar.gz 254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c
     libjpeg-turbo_2.1.5-2.debian.tar.xz cdb2433c2f7101345c1ffa14efb943787c675b86354691a32490845fe4bc9237"
    "libpng1.6 1.6.39-2+deb12u5
     libpng1.6_1.6.39-2+deb12u5.dsc 7b86211030a34deb6b0a2cd7e1d9db0fe92443fd30cab537fb89b1e7f7c9f188
     libpng1.6_1.6.39.orig.tar.gz a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441
     libpng1.6_1.6.39-2+deb12u5.debian.tar.xz ab14906eda9fddf14cbb1e589b9ba7439c22e233dc3c5e3cf9356c9625565a82"
)

deps="third_party/mingw-w64"          # installed static libraries and headers (the toolchain file looks here)
downloads="third_party/mingw-w64-sources"
work="build/windows-deps"              # unpacked sources and their build trees
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
stamp="$deps/.sources"                 # which version of this script built the installed libraries

# This script pins the sources and the build options, so its own hash tells whether the libraries are current.
pinned=$(sha256sum "$self" | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$pinned" ]; then
    exit 0
fi

# A private apt configuration with Debian's deb-src lines, so the machine's own sources are left untouched.
apt_dir="$root/$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$downloads"
for suite in "debian bookworm" "debian bookworm-updates" "debian-security bookworm-security"; do
    set -- $suite
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/$1 $2 main"
done > "$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
lists_updated=0

verified() {   # verified <file> <sha256>
    [ -f "$downloads/$1" ] && echo "$2  $downloads/$1" | sha256sum -c --status
}

fetch() {      # fetch "<package> <version> <file> <sha256> ..."; sets $unpacked to the unpacked source folder
    local entry=($1) package=${1%% *}
    local version=${entry[1]} all_present=1 i

    for ((i = 2; i < ${#entry[@]}; i += 2)); do
        verified "${entry[i]}" "${entry[i+1]}" || all_present=0
    done

    if [ $all_present = 0 ]; then
        if [ $lists_updated = 0 ]; then
            apt-get "${apt_options[@]}" update -qq >&2
            lists_updated=1
        fi
        (cd "$downloads" && apt-get "${apt_options[@]}" source --download-only -qq "$package=$version" >&2) || {
            echo "setup-windows: cannot download $package $version; update the pinned version and hashes" >&2
            return 1
        }
        for ((i = 2; i < ${#entry[@]}; i += 2)); do
            verified "${entry[i]}" "${entry[i+1]}" || {
                echo "setup-windows: ${entry[i]} has an unexpected hash; refusing to use it" >&2
                return 1
            }
        done
    fi

    # dpkg-source checks the files against the .dsc and applies Debian's patches (security fixes among them).
    local target="$root/$work/src/$package"
    rm -rf "$target"
    mkdir -p "$(dirname "$target")"
    dpkg-source --no-copy -x "$downloads/${entry[2]}" "$target" >/dev/null 2>&1 || {
        echo "setup-windows: unpacking ${entry[2]} failed" >&2
        return 1
    }
    unpacked=$target
}

build_static() {   # build_static <source folder> <name> <cmake options...>
    local source=$1 name=$2
    shift 2
    local tree="$root/$work/build/$name"
    rm -rf "$tree"
    cmake -S "$source" -B "$tree" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$root/$deps" -DCMAKE_C_COMPILER_LAUNCHER= "$@" >/dev/null
    cmake --build "$tree" --parallel "${VANTARO_JOBS:-2}" >/dev/null
    cmake --install "$tree" >/dev/null
}

echo "setup-windows: building static mingw libjpeg and libpng from Debian's sources"
rm -rf "$deps"
mkdir -p "$deps"

fetch "${sources[0]}"
build_static "$unpacked" libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_DOCDIR="$root/$deps/share/doc/libjpeg-turbo" \
    -DCMAKE_INSTALL_MANDIR="$root/$deps/share/man"

# libjpeg-turbo's Windows jconfig.h declares `boolean` only when <rpcndr.h> was not read first. The framework
# includes jpeglib.h inside its own namespace after <windows.h> and then names jpeglibNamespace::boolean, so the
# declaration must always be there (it is the same unsigned char either way).
jconfig="$deps/include/jconfig.h"
grep -q '^#ifndef __RPCNDR_H__' "$jconfig" || { echo "setup-windows: unexpected $jconfig" >&2; exit 1; }
sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#ifndef __RPCNDR_H__/d;/^#endif/d}' "$jconfig"
grep -q '^typedef unsigned char boolean;' "$jconfig"

# The framework compiles its JPEG loader with JPEG_INTERNALS, which reads the private jpegint.h; Debian's
# libjpeg62-turbo-dev installs it for the same reason.
cp "$unpacked/jpegint.h" "$deps/include/"

fetch "${sources[1]}"
build_static "$unpacked" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_USE_STATIC_LIBS=ON

echo "$pinned" > "$stamp"
echo "setup-windows: static libjpeg and libpng installed in $deps"
