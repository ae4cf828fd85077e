#!/usr/bin/env bash
# Builds the Debian package of okran in Release, with the usual hardening flags, into
# build-release/okran_VERSION_ARCH.deb, with the web page built in build-release-wasm/.
# Install it with: sudo apt install ./build-release/okran_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
build_dir=${OKRAN_PACKAGE_DIR:-build-release}
# The web page that `okran web` serves, built for WebAssembly first.
command -v emcmake >/dev/null || {
    echo "The package ships the web page, built with emscripten: sudo apt-get install emscripten" >&2
    exit 1
}
emcmake cmake -S . -B "$build_dir-wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOKRAN_WASM=ON \
    -DOKRAN_BUILD_TESTS=OFF
cmake --build "$build_dir-wasm" -j "$(nproc)" --target okran_web okran_web_worker
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOKRAN_BUILD_TESTS=OFF -DOKRAN_BUILD_BENCH=OFF \
    -DOKRAN_WEB_SITE_DIR="$(cd "$build_dir-wasm/web/site" && pwd)" \
    -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now"
cmake --build "$build_dir" -j "$(nproc)"
(cd "$build_dir" && cpack -G DEB)
ls -1 "$build_dir"/okran_*.deb
