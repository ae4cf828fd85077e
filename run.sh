#!/usr/bin/env bash
# Set-up, build, then run the tools on a sample controller.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
echo "Built. The command-line tool is build/cli/okran."
