#!/usr/bin/env bash
# Set-up, build and run every test. Non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
build_dir=${OKRAN_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${OKRAN_BUILD_TYPE:-RelWithDebInfo} \
    ${OKRAN_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure --timeout 300 -j "$(nproc)"
