#!/usr/bin/env bash
# Runs every fuzzer of build/asan for longer than CTest does, two at a time, starting from the committed corpus
# and what earlier runs found, then prints per fuzzer: executions, coverage, executions per second, the
# slowest input and any crash artefacts. Build the tree first (scripts/build.sh asan).
# Usage: scripts/fuzz.sh [seconds per fuzzer, default 600]
#   VANTARO_FUZZ_JOBS  fuzzers run at once (default 2)
set -uo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-600}"
jobs="${VANTARO_FUZZ_JOBS:-2}"
root="$PWD"
tree="$root/build/asan/tests/fuzz"
runs="$tree/runs"

source tests/sanitizers/sanitizer-options.sh

targets=(state-chunk preset-file settings-file)
mkdir -p "$runs" "$tree/artefacts" "$tree/tmp"

run_one() {
    local corpus="$1"
    local binary="$tree/vantaro_fuzz_${corpus//-/_}"
    mkdir -p "$tree/found/$corpus"
    # Fork mode: a finding is kept as an artefact and the run goes on for its whole time.
    VANTARO_TEST_TEMP_ROOT="$tree/tmp" "$binary" -timeout=1 -rss_limit_mb=2048 -max_len=20000 -print_final_stats=1 \
        -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -artifact_prefix="$tree/artefacts/$corpus-" \
        "$tree/found/$corpus" "$root/tests/fuzz/corpus/$corpus" > "$runs/$corpus.log" 2>&1
    echo "$?" > "$runs/$corpus.status"
}

for corpus in "${targets[@]}"; do
    [ -x "$tree/vantaro_fuzz_${corpus//-/_}" ] || { echo "fuzz: build the asan tree first (scripts/build.sh asan)" >&2; exit 2; }
done

started="$runs/started"
touch "$started"

echo "fuzz: ${#targets[@]} fuzzers, $seconds s each, $jobs at a time; logs in $runs"
for corpus in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    run_one "$corpus" &
done
wait

failed=0
printf '%-14s %12s %8s %8s %8s %10s  %s\n' fuzzer executions cov ft exec/s slowest artefacts
for corpus in "${targets[@]}"; do
    log="$runs/$corpus.log"
    last=$(grep -E '^#[0-9]+' "$log" | grep -E 'cov: ' | tail -1)
    execs=$(grep -oE '^#[0-9]+' <<< "$last" | tr -d '#' || true)
    rate=$(grep -oE 'exec/s: [0-9]+' <<< "$last" | grep -oE '[0-9]+' || true)
    cov=$(grep -oE 'cov: [0-9]+' <<< "$last" | grep -oE '[0-9]+' || true)
    ft=$(grep -oE 'ft: [0-9]+' <<< "$last" | grep -oE '[0-9]+' || true)
    slowest=$(grep -oE 'slowest input [0-9.]+ ms' "$log" | grep -oE '[0-9.]+ ms' || true)
    artefacts=$(find "$tree/artefacts" -name "$corpus-*" -newer "$started" | tr '\n' ' ')
    printf '%-14s %12s %8s %8s %8s %10s  %s\n' "$corpus" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${rate:-?}" "${slowest:-?}" "${artefacts:-none}"
    [ "$(cat "$runs/$corpus.status")" = 0 ] || failed=1
done

if [ "$failed" -ne 0 ]; then
    echo "fuzz: a fuzzer failed; see its log in $runs and the artefacts in $tree/artefacts" >&2
    exit 1
fi
