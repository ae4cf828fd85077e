#!/usr/bin/env bash
# The size of the core's WebAssembly module (bench/wasm/wasm_core.cpp) as a page downloads it:
# its .wasm and .js, raw and gzip'd, built at -O2 and at -Os. Run by hand:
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
    quiet cmake --build "$dir" -j 1 --target okran_core_wasm
    quiet node --no-experimental-fetch "$dir/bench/wasm/okran_core_wasm.js"
    for ext in wasm js; do
        file=$dir/bench/wasm/okran_core_wasm.$ext
        printf '%-4s %-5s %10d %10d\n' "-$level" ".$ext" "$(stat -c %s "$file")" "$(gz "$file")"
    done
done
