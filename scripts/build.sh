#!/usr/bin/env bash
# Configures (once) and builds one tree. Usage: scripts/build.sh [release|test|asan|tsan] [extra cmake --build args]
#   release  build/release: the module as shipped, tools
#   test     build/test:    the module with assertions routed to the test logger, tests, benchmarks, tools
#   asan     build/asan:    the test tree under AddressSanitizer + UndefinedBehaviorSanitizer (clang)
#   tsan     build/tsan:    the test tree under ThreadSanitizer (clang)
# VANTARO_BUILD_TREE=<folder> builds the flavour in that folder instead (scripts/install-user.sh builds the user's
# own release tree there).
set -euo pipefail
cd "$(dirname "$0")/.."

flavour="${1:-test}"
shift || true

case "$flavour" in
    release) options=(-DVANTARO_BUILD_TESTS=OFF -DVANTARO_BUILD_BENCHMARKS=OFF -DVANTARO_LOG_ASSERTIONS=OFF) ;;
    test)    options=(-DVANTARO_BUILD_TESTS=ON -DVANTARO_BUILD_BENCHMARKS=ON -DVANTARO_LOG_ASSERTIONS=ON) ;;
    asan|tsan)
        # Sanitizer trees: the VST3 module and the tests only. The bundle's pictures are left out: painting them
        # runs a tool at link time, which is no test. The address tree keeps the tools, which the host-level
        # tests run; the thread tree runs no host-level test (see tests/CMakeLists.txt).
        sanitizer=address tools=ON
        [ "$flavour" = tsan ] && sanitizer=thread tools=OFF
        options=(-DVANTARO_BUILD_TESTS=ON -DVANTARO_BUILD_BENCHMARKS=OFF -DVANTARO_BUILD_TOOLS=$tools
                 -DVANTARO_LOG_ASSERTIONS=ON -DVANTARO_PLUGIN_FORMATS=VST3
                 -DVANTARO_BUNDLE_SNAPSHOTS=OFF -DVANTARO_SANITIZE=$sanitizer
                 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                 "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
                 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG") ;;
    *) echo "build: unknown flavour '$flavour' (release, test, asan or tsan)" >&2; exit 2 ;;
esac

tree="${VANTARO_BUILD_TREE:-build/$flavour}"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

if [ ! -f "$tree/CMakeCache.txt" ]; then
    build_type=Release
    case "$flavour" in asan|tsan) build_type=RelWithDebInfo ;; esac
    cmake -S . -B "$tree" "${generator[@]}" -DCMAKE_BUILD_TYPE=$build_type "${options[@]}"
fi

# Some steps start the effect (the framework's helper that describes the LV2 plug-in loads it), and an effect that
# starts writes its factory presets into its preset folder: during a build that is a folder of the tree's, never
# the preset folder of whoever builds.
case "$tree" in
    /*) export VANTARO_PRESET_DIR="$tree/build-presets" ;;
    *) export VANTARO_PRESET_DIR="$PWD/$tree/build-presets" ;;
esac

cmake --build "$tree" --parallel "${VANTARO_JOBS:-$(nproc)}" "$@"
