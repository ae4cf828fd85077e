#!/usr/bin/env bash
# Set-up, build and run every test. Non-zero when anything fails.
#   ./test.sh              the normal build in build/ (OKRAN_BUILD_DIR to change it), then the
#                          Qt-free core built for WebAssembly in build-wasm/ (OKRAN_BUILD_DIR-wasm)
#                          and its pure tests run under Node, and the web page's tests in
#                          headless Chromium
#   ./test.sh --sanitize   everything built with AddressSanitizer and UndefinedBehaviorSanitizer
#                          in build-sanitize/, and the whole suite run on it
set -euo pipefail
cd "$(dirname "$0")"

sanitize=0
for arg in "$@"; do
    case "$arg" in
    --sanitize) sanitize=1 ;;
    *)
        echo "usage: $0 [--sanitize]" >&2
        exit 2
        ;;
    esac
done

./scripts/install-deps.sh
cmake_args=()
if [ "$sanitize" -eq 1 ]; then
    build_dir=${OKRAN_BUILD_DIR:-build-sanitize}
    # Benchmarks measure nothing under the sanitizers.
    cmake_args+=(-DOKRAN_SANITIZE=ON -DOKRAN_BUILD_BENCH=OFF)
    # Any report fails the test it happens in. Qt and the system libraries are not built with
    # the sanitizers; what they keep until exit is theirs (scripts/lsan.supp).
    export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
else
    build_dir=${OKRAN_BUILD_DIR:-build}
fi
# Warnings are errors in our own builds, never forced on a user's.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${OKRAN_BUILD_TYPE:-RelWithDebInfo} \
    -DOKRAN_WERROR=ON "${cmake_args[@]}" ${OKRAN_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure --timeout 300 -j "$(nproc)"

# The sanitizers have nothing to add to the WebAssembly build; the normal run does it.
[ "$sanitize" -eq 0 ] || exit 0
if ! command -v emcmake >/dev/null; then
    echo "== WebAssembly stage skipped: emscripten is not installed"
    exit 0
fi
wasm_dir=$build_dir-wasm
wasm_start=$SECONDS
echo "== WebAssembly stage: the Qt-free core in $wasm_dir, its tests under Node"
# The WebSocket reads run against the native build's kx21-emu.
native_dir=$(cd "$build_dir" && pwd)
emcmake cmake -S . -B "$wasm_dir" -G Ninja -DCMAKE_BUILD_TYPE=${OKRAN_BUILD_TYPE:-RelWithDebInfo} \
    -DOKRAN_WASM=ON -DOKRAN_WERROR=ON -DOKRAN_NATIVE_BUILD_DIR="$native_dir"
cmake --build "$wasm_dir" -j "$(nproc)"
# The browser tests' driver from npm, again only when the lock file changed; without it (or
# without Chromium) they are skipped.
web_tests=web/tests
if command -v npm >/dev/null && { [ ! -d $web_tests/node_modules ] ||
    [ $web_tests/package-lock.json -nt $web_tests/node_modules ]; }; then
    (cd $web_tests && npm ci --no-audit --no-fund) ||
        echo "Could not install the browser tests' npm packages: they are skipped" >&2
fi
ctest --test-dir "$wasm_dir" --output-on-failure --timeout 300 -j "$(nproc)"
echo "== WebAssembly stage took $((SECONDS - wasm_start)) s"
