#!/usr/bin/env bash
# Cross-builds the Windows x64 module (the CMake preset windows-cross) into build/windows:
#   build/windows/Vantaro_artefacts/Release/VST3/Vantaro.vst3/Contents/x86_64-win/Vantaro.vst3
# Needs scripts/setup-windows.sh once. Extra arguments go to cmake --build (e.g. --target Vantaro_VST3).
#
# The bundle's snapshots are painted by a native vantaro-snapshot, and the installer's factory presets written by a
# native vantaro-presets through the native module (Windows ones cannot run during the build): both are built
# first in build/release, the paths the preset names.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build.sh release --target vantaro-snapshot vantaro_host_presets

if [ ! -f build/windows/CMakeCache.txt ]; then
    cmake --preset windows-cross
fi

cmake --build --preset windows-cross "$@"
