#!/usr/bin/env bash
# Builds the Debian package of okran in Release, with the usual hardening flags, into
# build-release/okran_VERSION_ARCH.deb. Install it with: sudo apt install ./build-release/okran_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
build_dir=${OKRAN_PACKAGE_DIR:-build-release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOKRAN_BUILD_TESTS=OFF -DOKRAN_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now"
cmake --build "$build_dir" -j "$(nproc)"
(cd "$build_dir" && cpack -G DEB)
ls -1 "$build_dir"/okran_*.deb
