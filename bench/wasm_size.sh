#!/usr/bin/env bash
# The size of the core's WebAssembly module (bench/wasm/wasm_core.cpp) as a page downloads it:
# its .wasm and .js, raw and gzip'd, built at -O2 and at -Os; then the whole web page (web/:
# its module, its scripts, its HTML and style) at both levels, its gzip'd total beside the
# 1.5 MB a page may weigh. Run by hand:
#   bench/wasm_size.sh [BUILD_DIR_PREFIX]   (default build-wasm-size: -O2 and -Os folders)
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-build-wasm-size}

command -v emcmake >/dev/null || {
    echo "emscripten is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
}

gz() { gzip -9 -c "$1" | wc -c; }
# Runs a step silently; its output only when it fails.
quiet() {
    local out
    out=$("$@" 2>&1) || {
        echo "$out" >&2
        return 1
    }
}

printf '%-4s %-5s %10s %10s\n' level file bytes gzip
for level in O2 Os; do
    dir=$prefix-$level
    # Release flags at that level: they reach the link step too, where emscripten optimises the
    # module (binaryen) and minifies its JS.
    quiet emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_CXX_FLAGS_RELEASE=-$level -DNDEBUG" -DOKRAN_WASM=ON -DOKRAN_BUILD_TESTS=OFF \
        -DOKRAN_WERROR=ON
    quiet cmake --build "$dir" -j 1 --target okran_core_wasm okran_web okran_web_worker
    quiet node --no-experimental-fetch "$dir/bench/wasm/okran_core_wasm.js"
    for ext in wasm js; do
        file=$dir/bench/wasm/okran_core_wasm.$ext
        printf '%-4s %-5s %10d %10d\n' "-$level" ".$ext" "$(stat -c %s "$file")" "$(gz "$file")"
    done
done

# The page as a browser downloads it: every file of the built site.
limit=1500000
printf '\n%-4s %-18s %10s %10s\n' level "page file" bytes gzip
for level in O2 Os; do
    site=$prefix-$level/web/site
    total=0 total_gz=0
    for file in "$site"/*; do
        [ -f "$file" ] || continue
        size=$(stat -c %s "$file") size_gz=$(gz "$file")
        total=$((total + size)) total_gz=$((total_gz + size_gz))
        printf '%-4s %-18s %10d %10d\n' "-$level" "$(basename "$file")" "$size" "$size_gz"
    done
    verdict="within the limit of $limit"
    [ "$total_gz" -le "$limit" ] || verdict="OVER the limit of $limit"
    printf '%-4s %-18s %10d %10d   gzip %s\n' "-$level" "whole page" "$total" "$total_gz" "$verdict"
done
