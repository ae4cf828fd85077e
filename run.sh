#!/usr/bin/env bash
# Set-up, build, then run the tools on a sample controller.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
echo "Built. The command-line tool is build/cli/okran."

# A sample controller, in a folder of its own that is removed afterwards: a new ZEB-51 data
# file, encoded into a 24C16 image, decoded back and shown; then its keys merged with a
# converted copy.
okran="$PWD/build/cli/okran"
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
cd "$sample"
set -x
"$okran" new --type ZEB-51 new.okr
"$okran" encode --type ZEB-51 --chip 24c16 new.okr chip.bin
"$okran" decode --type ZEB-51 --chip 24c16 chip.bin decoded.okr
"$okran" show decoded.okr
"$okran" convert --to ZEB-52R decoded.okr zeb52r.okr
"$okran" merge decoded.okr zeb52r.okr --list
