#!/usr/bin/env bash
# Set-up and build, then start the KX21 adapter emulator with a sample chip of a
# TA6_TB6_OKRAN-TC6 controller and open the programmer window okran_kx21 on it. Without a
# display the command-line tool works with the same chip instead: read it, decode and show it,
# write it back and copy it.
#   ./run.sh --web   the programmer's web page instead: built for WebAssembly (build-wasm/),
#                    served by okran web on 127.0.0.1 (port OKRAN_WEB_PORT, default 8020) with
#                    the emulator on a WebSocket preselected; open the printed address in
#                    Chromium, Chrome or Edge. Ctrl-C ends both.
set -euo pipefail
cd "$(dirname "$0")"

web=0
for arg in "$@"; do
    case "$arg" in
    --web) web=1 ;;
    *)
        echo "usage: $0 [--web]" >&2
        exit 2
        ;;
    esac
done

./scripts/install-deps.sh
if [ "$web" -eq 1 ] && ! command -v emcmake >/dev/null; then
    echo "The web page is built with emscripten, which is not installed:" >&2
    echo "    sudo apt-get install emscripten" >&2
    exit 1
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$web" -eq 1 ]; then
    # The page needs only the tool (its server) and the emulator natively.
    cmake --build build -j "$(nproc)" --target okran kx21-emu
    emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOKRAN_WASM=ON \
        -DOKRAN_NATIVE_BUILD_DIR="$PWD/build" >/dev/null
    NODE_PATH=/usr/share/nodejs cmake --build build-wasm -j "$(nproc)" --target okran_web okran_web_worker
else
    cmake --build build -j "$(nproc)"
fi

okran="$PWD/build/cli/okran"
emu="$PWD/build/emulator/kx21-emu"
window="$PWD/build/programmer/okran_kx21"
root=$PWD
sample=$(mktemp -d)
emu_pid=
cleanup() {
    [ -n "$emu_pid" ] && kill "$emu_pid" 2>/dev/null && wait "$emu_pid" 2>/dev/null
    rm -rf "$sample"
}
trap cleanup EXIT
cd "$sample"

# A sample TA6_TB6_OKRAN-TC6 controller: a new data file encoded into a 24C16 image, with
# residents' keys in the key area (three bytes a key from offset 8, six keys an apartment)
# and individual codes in the code area (two digit-coded bytes an apartment from offset 1848,
# low byte first, the digit 0 stored as A).
"$okran" new --type 0 new.okr
"$okran" encode --type 0 --chip 24c16 new.okr sample.bin
python3 - <<'PY'
image = bytearray(open("sample.bin", "rb").read())
keys = {0: b"\x01\x23\x45", 1: b"\x9a\xbc\xde", 6: b"\x11\x22\x33", 13: b"\x44\x55\x66"}
for slot, key in keys.items():
    image[8 + 3 * slot : 11 + 3 * slot] = key
codes = {0: b"\x34\x12", 1: b"\x8a\x25", 2: b"\x11\x11"}  # 1234, 2580, 1111
for apartment, code in codes.items():
    image[1848 + 2 * apartment : 1850 + 2 * apartment] = code
open("sample.bin", "wb").write(image)
PY

# The emulator serves the chip on a pseudo-terminal at the pace of a real adapter; its
# commands (present a key, swap the chip, save it) are read from the control socket.
if [ "$web" -eq 1 ]; then
    # The page reaches it over a WebSocket on a free loopback port.
    "$emu" --chip 24c16=sample.bin --websocket 127.0.0.1:0 --control "$sample/kx21.ctl" \
        --line-rate </dev/null >emu.log &
    emu_pid=$!
    websocket=
    for _ in $(seq 50); do
        websocket=$(sed -n 's/^websocket //p' emu.log)
        [ -n "$websocket" ] && break
        sleep 0.1
    done
    [ -n "$websocket" ] || {
        echo "kx21-emu did not start its WebSocket" >&2
        exit 1
    }
    port=${OKRAN_WEB_PORT:-8020}
    echo "Open this address in Chromium, Chrome or Edge (the emulator is preselected):"
    echo "    http://127.0.0.1:$port/?emulator=$websocket"
    echo "Commands > Read chip > 24C16 reads the sample. To present a key to the emulated reader:"
    echo "    $root/scripts/kx21-ctl.py $sample/kx21.ctl key tm 01 02 03"
    echo "Ctrl-C ends the page's server and the emulator."
    "$okran" web --port "$port" --dir "$root/build-wasm/web/site"
    exit 0
fi
"$emu" --chip 24c16=sample.bin --link "$sample/kx21" --control "$sample/kx21.ctl" --line-rate \
    </dev/null >emu.log &
emu_pid=$!
for _ in $(seq 50); do [ -e "$sample/kx21" ] && break; sleep 0.1; done
export OKRAN_KX21_PORT="$sample/kx21"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "okran_kx21 is open on the emulated adapter: Commands > Read chip > 24C16 reads the"
    echo "sample. To present a Touch Memory key to the emulated reader (with the reader button"
    echo "down), in another terminal:"
    echo "    $root/scripts/kx21-ctl.py $sample/kx21.ctl key tm 01 02 03"
    echo "The emulator ends when the window is closed."
    (cd "$sample" && "$window")
    exit 0
fi

echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): okran_kx21 needs one. Here is the"
echo "same chip through the command-line tool instead."
set -x
"$okran" read --chip 24c16 read.bin
"$okran" decode --type 0 --chip 24c16 read.bin read.okr
"$okran" show read.okr
"$okran" write --chip 24c16 read.bin
"$okran" copy --chip 24c16 --yes
set +x
echo "Done. Run build/emulator/kx21-emu --help to drive the emulator yourself."
