#!/usr/bin/env bash
# Configures (once) and builds one tree. Usage: scripts/build.sh [release|test] [extra cmake --build args]
#   release  build/release: the module as shipped, tools
#   test     build/test:    the module with assertions routed to the test logger, tests, benchmarks, tools
set -euo pipefail
cd "$(dirname "$0")/.."

flavour="${1:-test}"
shift || true

case "$flavour" in
    release) options=(-DVANTARO_BUILD_TESTS=OFF -DVANTARO_BUILD_BENCHMARKS=OFF -DVANTARO_LOG_ASSERTIONS=OFF) ;;
    test)    options=(-DVANTARO_BUILD_TESTS=ON -DVANTARO_BUILD_BENCHMARKS=ON -DVANTARO_LOG_ASSERTIONS=ON) ;;
    *) echo "build: unknown flavour '$flavour' (release or test)" >&2; exit 2 ;;
esac

tree="build/$flavour"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

if [ ! -f "$tree/CMakeCache.txt" ]; then
    cmake -S . -B "$tree" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release "${options[@]}"
fi

cmake --build "$tree" --parallel "${VANTARO_JOBS:-$(nproc)}" "$@"
