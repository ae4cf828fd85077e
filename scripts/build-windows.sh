#!/usr/bin/env bash
# Cross-builds okran.exe, the command-line tool for 64-bit Windows, with Debian's mingw-w64
# into build-windows/ (build-windows/cli/okran.exe), with its tests (run under wine by
# scripts/test-windows.sh). Installs the cross-compiler when it is missing.
#   scripts/build-windows.sh [--release] [--no-tests]
set -euo pipefail
cd "$(dirname "$0")/.."

build_type=RelWithDebInfo
tests=ON
for arg in "$@"; do
    case "$arg" in
    --release) build_type=Release ;;
    --no-tests) tests=OFF ;;
    *)
        echo "usage: $0 [--release] [--no-tests]" >&2
        exit 2
        ;;
    esac
done

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    echo "Installing the mingw-w64 cross-compiler"
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
        g++-mingw-w64-x86-64-posix
fi
if [ "$tests" = ON ] && [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
    echo "okran.exe's tests build GoogleTest from its sources: apt-get install googletest" >&2
    exit 1
fi

build_dir=${OKRAN_WINDOWS_BUILD_DIR:-build-windows}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DOKRAN_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DOKRAN_BUILD_TESTS="$tests" \
    >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
ls -l "$build_dir/cli/okran.exe"
