#!/usr/bin/env bash
# okran.exe beside the native okran: the size of each program and the start-up time of
# `okran --version` (the median of 10 runs, after one run that warms the caches and, for wine,
# its server). Prints one line for each.
#   bench/windows_exe.sh [NATIVE_BUILD_DIR] [WINDOWS_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}/cli/okran
exe=${2:-build-windows}/cli/okran.exe
wine=$(command -v wine64 || command -v wine || true)
[ -x "$native" ] && [ -f "$exe" ] && [ -n "$wine" ] || {
    echo "needs $native, $exe (scripts/build-windows.sh) and wine" >&2
    exit 1
}
export WINEPREFIX=${WINEPREFIX:-$(realpath "$(dirname "$exe")/..")/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
trap '"$wineserver" -k 2>/dev/null || true' EXIT

median_ms() { # COMMAND...: the median wall time of 10 runs, in milliseconds
    timeout 120 "$@" >/dev/null
    for _ in $(seq 10); do
        local start end
        start=$(date +%s%N)
        timeout 60 "$@" >/dev/null
        end=$(date +%s%N)
        echo $(((end - start) / 1000000))
    done | sort -n | sed -n 5p
}

stripped=$(mktemp)
trap 'rm -f "$stripped"; "$wineserver" -k 2>/dev/null || true' EXIT
x86_64-w64-mingw32-strip -o "$stripped" "$exe"
printf '%-28s %9s %9s  %s\n' program size stripped "start-up (median of 10)"
printf '%-28s %9d %9s  %d ms\n' "okran (native)" "$(stat -c %s "$native")" - "$(median_ms "$native" --version)"
printf '%-28s %9d %9d  %d ms\n' "okran.exe (wine $("$wine" --version | sed 's/wine-//'))" \
    "$(stat -c %s "$exe")" "$(stat -c %s "$stripped")" "$(median_ms "$wine" "$exe" --version)"
