#!/bin/sh
# Reads a 24C16 and a 24C64 through the WebAssembly core over a WebSocket served by the native
# kx21-emu, compares each with the image the emulator was given, then unplugs the emulator in the
# middle of a read and reads once more with nothing at the address. Prints the 24C64's read time over the WebSocket beside the native command
# line's read of the same chip on the emulator's pseudo-terminal (for information only).
#
#   read_over_websocket.sh NATIVE_BUILD_DIR NODE CHIP_READ_JS
#
# Exits 77 (skipped) when no native build with kx21-emu is given.
set -eu
native=$1 node=$2 reader=$3
emu=$native/emulator/kx21-emu
okran=$native/cli/okran
if [ -z "$native" ] || [ ! -x "$emu" ]; then
    echo "skipped: no native kx21-emu; configure with -DOKRAN_NATIVE_BUILD_DIR=<native build folder>"
    exit 77
fi
if ! "$emu" --help | grep -q -- --websocket; then
    echo "skipped: $emu was built without WebSocket support (Qt WebSockets)"
    exit 77
fi
if ! "$node" --experimental-websocket -e 'process.exit(typeof WebSocket === "function" ? 0 : 1)' \
    2>/dev/null; then
    echo "skipped: $node has no WebSocket client (Node 20 or later needed)"
    exit 77
fi

work=$(mktemp -d)
emu_pid=
stop_emu() {
    [ -z "$emu_pid" ] && return 0
    kill "$emu_pid" 2>/dev/null || true
    wait "$emu_pid" 2>/dev/null || true
    emu_pid=
}
trap 'stop_emu; rm -rf "$work"' EXIT

# Starts kx21-emu with a chip of KIND holding IMAGE; sets url, port and emu_pid.
start_emu() {
    "$emu" --websocket 127.0.0.1:0 --chip "$1=$2" --control "$work/control" >"$work/emu.out" &
    emu_pid=$!
    url= port=
    for _ in $(seq 100); do
        url=$(sed -n 's/^websocket //p' "$work/emu.out")
        port=$(sed -n 's/^port //p' "$work/emu.out")
        [ -n "$url" ] && [ -S "$work/control" ] && return 0
        sleep 0.1
    done
    echo "FAILED: kx21-emu gave no WebSocket address"
    cat "$work/emu.out"
    exit 1
}

seconds_since() {
    awk -v from="$1" -v to="$(date +%s.%N)" 'BEGIN { printf "%.3f", to - from }'
}

read_wasm() {
    rm -rf "$work/folder"
    mkdir "$work/folder"
    "$node" --experimental-websocket --no-warnings "$reader" "$url" "$@"
}

for kind_size in 24c16:2048 24c64:8192; do
    kind=${kind_size%:*}
    head -c "${kind_size#*:}" /dev/urandom >"$work/$kind.bin"
    start_emu "$kind" "$work/$kind.bin"
    started=$(date +%s.%N)
    read_wasm "$kind" "$work/$kind.bin" "$work/folder"
    echo "  (node and the module's start-up included: $(seconds_since "$started") s)"
    if [ "$kind" = 24c64 ] && [ -x "$okran" ]; then
        started=$(date +%s.%N)
        (cd "$work" && OKRAN_KX21_PORT=$port "$okran" read --chip 24c64 native.bin)
        cmp "$work/native.bin" "$work/24c64.bin"
        echo "read 24c64 natively on the pseudo-terminal by okran:" \
            "$(seconds_since "$started") s, start-up included"
    fi
    stop_emu
done

# The adapter pulled out after 1024 bytes of a 24C64.
start_emu 24c64 "$work/24c64.bin"
read_wasm 24c64 "$work/24c64.bin" "$work/folder" chip.read-failed 1024 "$work/control"
stop_emu
# Nothing listening any more at the address.
read_wasm 24c16 "$work/24c16.bin" "$work/folder" link.port-busy
