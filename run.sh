#!/usr/bin/env bash
# Set-up and build, then start the KX21 adapter emulator with a sample chip and work with it
# through the command-line tool: read the chip, decode and show it, write it back.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

okran="$PWD/build/cli/okran"
emu="$PWD/build/emulator/kx21-emu"
sample=$(mktemp -d)
emu_pid=
cleanup() {
    [ -n "$emu_pid" ] && kill "$emu_pid" 2>/dev/null && wait "$emu_pid" 2>/dev/null
    rm -rf "$sample"
}
trap cleanup EXIT
cd "$sample"

# A sample ZEB-51 controller: a new data file encoded into a 24C16 image, with three
# residents' keys put into the key area of apartments 0 and 1 (three bytes a key from
# offset 8, six keys an apartment).
"$okran" new --type ZEB-51 new.okr
"$okran" encode --type ZEB-51 --chip 24c16 new.okr sample.bin
python3 - <<'PY'
image = bytearray(open("sample.bin", "rb").read())
for slot, key in ((0, b"\x01\x23\x45"), (1, b"\x9a\xbc\xde"), (6, b"\x11\x22\x33")):
    image[8 + 3 * slot : 11 + 3 * slot] = key
open("sample.bin", "wb").write(image)
PY

# The emulator serves the chip on a pseudo-terminal at the pace of a real adapter.
"$emu" --chip 24c16=sample.bin --link "$sample/kx21" --line-rate </dev/null >emu.log &
emu_pid=$!
for _ in $(seq 50); do [ -e "$sample/kx21" ] && break; sleep 0.1; done
export OKRAN_KX21_PORT="$sample/kx21"

set -x
"$okran" read --chip 24c16 read.bin
"$okran" decode --type ZEB-51 --chip 24c16 read.bin read.okr
"$okran" show read.okr
"$okran" write --chip 24c16 read.bin
"$okran" copy --chip 24c16 --yes
set +x
echo "Done. Run build/emulator/kx21-emu --help to drive the emulator yourself."
