#!/usr/bin/env bash
# Runs the whole browser suite (the ctest tests web_* of the WebAssembly build) ROUNDS times in
# a row, to show that none of them depends on timing luck; stops at the first failing round.
# With --load N, N busy loops keep the processors loaded meanwhile (a stand-in for builds
# running beside it); they end with the script.
#   scripts/web-tests-repeat.sh [--load N] [ROUNDS]     (default 10 rounds, no extra load)
# Needs a WebAssembly build (build-wasm, or OKRAN_BUILD_DIR-wasm) and its browser tests' set-up
# (see test.sh). Prints one line a round and the tally; exit 0 only when every round passed.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=10
load=0
while [ $# -gt 0 ]; do
    case "$1" in
    --load)
        load=${2:?--load needs a number}
        shift 2
        ;;
    [0-9]*)
        rounds=$1
        shift
        ;;
    *)
        echo "usage: $0 [--load N] [ROUNDS]" >&2
        exit 2
        ;;
    esac
done
wasm_dir=${OKRAN_BUILD_DIR:-build}-wasm
[ -f "$wasm_dir/CTestTestfile.cmake" ] || {
    echo "no WebAssembly build in $wasm_dir: run ./test.sh (or its emcmake stage) first" >&2
    exit 1
}

hogs=()
stop_hogs() {
    for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_hogs EXIT
for ((i = 0; i < load; ++i)); do
    (while :; do :; done) &
    hogs+=($!)
done

log_dir=$(mktemp -d "${TMPDIR:-/tmp}/okran-web-rounds.XXXXXX")
passed=0
for ((round = 1; round <= rounds; ++round)); do
    start=$SECONDS
    log=$log_dir/round-$round.log
    if ctest --test-dir "$wasm_dir" -R '^web_' --output-on-failure --timeout 300 >"$log" 2>&1; then
        passed=$((passed + 1))
        echo "round $round: passed ($((SECONDS - start)) s, load $(cut -d' ' -f1 /proc/loadavg))"
    else
        echo "round $round: FAILED ($((SECONDS - start)) s); its output: $log"
        grep -E '^ *[0-9]+/[0-9]+ Test .*(Failed|Timeout)' "$log" || true
        break
    fi
done
echo "$passed of $rounds rounds passed (logs in $log_dir)"
[ "$passed" -eq "$rounds" ]
