#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for SECONDS on a corpus seeded from our own savers and fixtures.
# Prints executions, coverage and time of each; non-zero when a target finds a fault (the
# input that shows it is kept in build-fuzz/findings/).
#
#   scripts/fuzz.sh [-t SECONDS] [-n RUNS] [TARGET...]
#     -t SECONDS  time for each target (default 60)
#     -n RUNS     stop a target after RUNS executions instead (the time still bounds it)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
runs=-1
while getopts "t:n:" opt; do
    case "$opt" in
    t) seconds=$OPTARG ;;
    n) runs=$OPTARG ;;
    *)
        echo "usage: $0 [-t SECONDS] [-n RUNS] [TARGET...]" >&2
        exit 2
        ;;
    esac
done
shift $((OPTIND - 1))
all_targets=(fuzz_layouts fuzz_data_file fuzz_table_csv fuzz_arguments fuzz_adapter_protocol
    fuzz_control_commands fuzz_link_receive)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

build_dir=${OKRAN_FUZZ_BUILD_DIR:-build-fuzz}
CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOKRAN_FUZZ=ON -DOKRAN_WERROR=ON -DOKRAN_BUILD_TESTS=OFF -DOKRAN_BUILD_BENCH=OFF -DOKRAN_BUILD_GUI=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target fuzz_seeds "${targets[@]}"

seeds="$build_dir/seeds"
"$build_dir/fuzz/fuzz_seeds" "$seeds" # each file replaced whole, so runs may share them
mkdir -p "$seeds/fuzz_data_file" && cp tests/fixtures/report/model.okr "$seeds/fuzz_data_file/"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build_dir/findings"
failed=0
printf '%-24s %12s %8s %8s %6s\n' target executions cov ft seconds
for target in "${targets[@]}"; do
    corpus="$build_dir/corpus/$target"
    mkdir -p "$corpus" "$seeds/$target"
    log="$build_dir/findings/$target.log"
    start=$(date +%s)
    status=0
    "$build_dir/fuzz/$target" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 \
        -artifact_prefix="$build_dir/findings/$target-" \
        "$corpus" "$seeds/$target" >"$log" 2>&1 || status=$?
    elapsed=$(($(date +%s) - start))
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    printf '%-24s %12s %8s %8s %6s\n' "$target" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$elapsed"
    if [ "$status" -ne 0 ]; then
        failed=1
        echo "$target found a fault (exit $status); its log: $log" >&2
        grep -m1 -A20 'ERROR\|runtime error\|deadly signal' "$log" >&2 || tail -20 "$log" >&2
    fi
done
exit "$failed"
