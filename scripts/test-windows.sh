#!/usr/bin/env bash
# okran.exe under wine: the model's and the chip files' tests (one exe each), every pure command
# compared byte for byte with the native okran (files, stdout, stderr, exit status; Cyrillic
# file names too), then read, write with verify and backup, copy and a dropped block through
# the Win32 serial port against kx21-emu, whose pseudo-terminal is the prefix's COM5.
#
# Needs build-windows/ (scripts/build-windows.sh) and the native build/ (okran, kx21-emu).
# Skips, saying so, where wine is missing. One wine prefix for the whole run, under the build
# folder; every wine start is bounded by a time-out and the wine server is ended at the end.
#
# What wine cannot show on a pseudo-terminal: the DTR and RTS lines (a pty has no modem lines;
# the control block asks for them disabled and wine takes it without a line to drive) and the
# exclusive open (wine shares a Unix device between processes; the refusal of a second open is
# Windows' own, ERROR_ACCESS_DENIED, which only a real COM port shows).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

win_build=${OKRAN_WINDOWS_BUILD_DIR:-build-windows}
native_build=${OKRAN_NATIVE_BUILD_DIR:-build}
wine=$(command -v wine64 || command -v wine || true)
if [ -z "$wine" ]; then
    echo "test-windows: wine is not installed (apt-get install wine wine64): okran.exe's tests skipped"
    exit 0
fi
for file in "$win_build/cli/okran.exe" "$win_build/tests/windows/model_tests.exe" \
    "$native_build/cli/okran" "$native_build/emulator/kx21-emu"; do
    [ -e "$file" ] || {
        echo "test-windows: $file is missing (scripts/build-windows.sh; the native build)" >&2
        exit 1
    }
done
exe=$(realpath "$win_build/cli/okran.exe")
native=$(realpath "$native_build/cli/okran")
emu=$(realpath "$native_build/emulator/kx21-emu")

export WINEPREFIX=${WINEPREFIX:-$(realpath "$win_build")/wineprefix}
export WINEDEBUG=-all
# No Mono or Gecko download prompt when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns the UTF-8 command line and environment into Windows' UTF-16 by the Unix locale.
export LC_ALL=C.UTF-8
export LANG=C.UTF-8
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

work=$(mktemp -d)
emu_pid=
cleanup() {
    [ -n "$emu_pid" ] && kill "$emu_pid" 2>/dev/null || true
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

runwine() { # TIMEOUT ARGS...: a wine start that cannot hang the run
    local limit=$1
    shift
    timeout -k 5 "$limit" "$wine" "$@"
}

if [ ! -d "$WINEPREFIX/drive_c" ]; then
    echo "== making the wine prefix $WINEPREFIX (once)"
    timeout -k 5 300 "$wine" wineboot --init >/dev/null 2>&1 || true
    # wineboot leaves the server running to finish in the background; wait for it.
    timeout 120 "$wineserver" -w || true
fi

echo "== GoogleTest exes under wine"
for test in model_tests chipops_tests; do
    if runwine 300 "$win_build/tests/windows/$test.exe" --gtest_brief=1 >"$work/$test.log" 2>&1; then
        tail -n 2 "$work/$test.log"
    else
        cat "$work/$test.log"
        fail "$test.exe"
    fi
done

echo "== pure commands: okran.exe against the native okran"
cases=0
# run_both NAME ARGS...: the command in two fresh folders holding the same inputs, one for each
# program; every output file, stdout, stderr and the exit status must be the same bytes.
run_both() {
    local name=$1
    shift
    cases=$((cases + 1))
    rm -rf "$work/n" "$work/w"
    cp -r "$work/in" "$work/n"
    cp -r "$work/in" "$work/w"
    local native_rc=0 wine_rc=0
    (cd "$work/n" && timeout 30 "$native" "$@" >"$work/n.out" 2>"$work/n.err") || native_rc=$?
    (cd "$work/w" && runwine 60 "$exe" "$@" >"$work/w.out" 2>"$work/w.err") || wine_rc=$?
    if [ "$native_rc" != "$wine_rc" ]; then
        fail "$name: exit $native_rc natively, $wine_rc under wine"
        sed 's/^/    wine stderr: /' "$work/w.err" | head -n 5
    fi
    cmp -s "$work/n.out" "$work/w.out" || {
        fail "$name: stdout differs"
        diff <(od -c "$work/n.out") <(od -c "$work/w.out") | head -n 6
    }
    cmp -s "$work/n.err" "$work/w.err" || {
        fail "$name: stderr differs"
        diff "$work/n.err" "$work/w.err" | head -n 6
    }
    diff -r "$work/n" "$work/w" >/dev/null || fail "$name: files differ: $(diff -rq "$work/n" "$work/w" | head -n 3)"
}

# Inputs made by the native tool: a data file of every type, with the Cyrillic names too.
mkdir -p "$work/in"
types=(0 1 2 3 4 5 6 7 8 9)
chips=(24c16 24c32 24c64 ds1995 ds1996)
for t in "${types[@]}"; do
    (cd "$work/in" && "$native" new --type "$t" "t$t.okr" >/dev/null &&
        "$native" fill-codes --seed 7 "t$t.okr" "дом $t.okr" >/dev/null)
done
printf 'x' >"$work/in/tiny.bin"
printf '\n\r\n\x1a\n' >"$work/in/lines.bin"

run_both "usage" help
run_both "version" --version
run_both "no command"
run_both "unknown command" frobnicate
for t in "${types[@]}"; do
    run_both "new $t" new --type "$t" "новый $t.okr"
    run_both "show $t" show --all "дом $t.okr"
    run_both "show --json $t" show --json "дом $t.okr"
    run_both "report en $t" report --lang en "дом $t.okr" "отчёт.txt"
    run_both "report ru $t" report --lang ru "дом $t.okr" "отчёт.txt"
    run_both "fill-codes $t" fill-codes --seed 11 "t$t.okr" "коды.okr"
    run_both "export $t" export --csv --lang ru "дом $t.okr" "ключи.csv"
    run_both "diff $t" diff "t$t.okr" "дом $t.okr"
    run_both "diff --json $t" diff --json "t$t.okr" "дом $t.okr"
    run_both "convert $t" convert --to "$(((t + 1) % 10))" "дом $t.okr" "другой.okr"
    run_both "merge $t" merge "дом $t.okr" "t$t.okr" --list
    run_both "find $t" find 0A0B0C "дом $t.okr" "t$t.okr"
    for c in "${chips[@]}"; do
        run_both "encode $t $c" encode --type "$t" --chip "$c" "дом $t.okr" "образ $c.bin"
    done
done
# decode: the images the native encode made, as a chip holds them.
for t in "${types[@]}"; do
    for c in "${chips[@]}"; do
        if (cd "$work/in" && "$native" encode --type "$t" --chip "$c" "t$t.okr" "i$t-$c.bin" \
            >/dev/null 2>&1); then
            run_both "decode $t $c" decode --type "$t" --chip "$c" "i$t-$c.bin" "декод.okr"
        fi
    done
done
(cd "$work/in" && "$native" export --csv "t3.okr" "keys.csv" >/dev/null)
run_both "import" import --csv --skip-bad "keys.csv" "дом 3.okr" "импорт.okr"
run_both "decode an image with line ends" decode --type 0 --chip 24c16 lines.bin "out.okr"
run_both "encode to an empty name" encode --type 0 --chip 24c16 "дом 0.okr" ""
run_both "missing file" show "нет такого.okr"
run_both "usage error" encode --type 0 "дом 0.okr"
echo "$cases cases compared"

echo "== the Win32 serial port against kx21-emu (COM5 is its pseudo-terminal)"
chip_file="$work/chip.bin"
head -c 2048 /dev/urandom >"$chip_file"
"$emu" --chip "24c16=$chip_file" --link "$work/kx21" --control "$work/kx21.ctl" \
    >"$work/emu.out" 2>"$work/emu.err" </dev/null &
emu_pid=$!
for _ in $(seq 100); do [ -S "$work/kx21.ctl" ] && [ -e "$work/kx21" ] && break; sleep 0.1; done
ctl() { timeout 10 python3 "$root/scripts/kx21-ctl.py" "$work/kx21.ctl" "$@"; }
mkdir -p "$WINEPREFIX/dosdevices"
ln -sfn "$(readlink -f "$work/kx21")" "$WINEPREFIX/dosdevices/com5"
export OKRAN_KX21_PORT=COM5
adapter() { # NAME EXPECTED-EXIT ARGS...
    local name=$1 want=$2
    shift 2
    local rc=0
    (cd "$work" && runwine 120 "$exe" "$@" >"$work/a.out" 2>"$work/a.err") || rc=$?
    if [ "$rc" != "$want" ]; then
        fail "$name: exit $rc, wanted $want"
        tail -n 5 "$work/a.err"
    fi
}
backups="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/okran/backups"
rm -rf "$backups"
adapter "read" 0 read --chip 24c16 "прочитано.bin"
cmp -s "$chip_file" "$work/прочитано.bin" || fail "read: the image is not the chip's"
head -c 2048 /dev/urandom >"$work/new.bin"
adapter "write with verify and backup" 0 write --chip 24c16 new.bin
ctl save "$work/after.bin" >/dev/null
cmp -s "$work/new.bin" "$work/after.bin" || fail "write: the chip does not hold the image"
ls "$backups"/*-24c16.bin >/dev/null 2>&1 || fail "write: no backup under %LOCALAPPDATA%\\okran\\backups"
[ -n "$(ls "$backups" 2>/dev/null)" ] && cmp -s "$chip_file" "$(ls -d "$backups"/*-24c16.bin | head -n 1)" ||
    fail "write: the backup is not the chip's previous content"
adapter "copy" 0 copy --chip 24c16 --yes
ctl fault drop 3 forever >/dev/null
adapter "read with a dropped block" 1 read --chip 24c16 "сбой.bin"
grep -q . "$work/a.err" || fail "dropped block: nothing said"
[ ! -e "$work/сбой.bin" ] || fail "dropped block: an image was written"
ctl clear >/dev/null
adapter "read after the fault" 0 read --chip 24c16 "снова.bin"
cmp -s "$work/new.bin" "$work/снова.bin" || fail "read after the fault: wrong image"
# Ctrl-C during a write: wine turns SIGINT into the console's CTRL_C_EVENT. The 24C64 at the
# line's own pace takes over a second; the signal goes once the emulator has seen the write's
# first blocks, and the write must end as an interrupted one, whatever its timing.
ctl insert 24c64 >/dev/null
ctl linerate on >/dev/null
head -c 8192 /dev/urandom >"$work/big.bin"
packets_before=$(ctl status | sed -n 's/.*packets=\([0-9]*\).*/\1/p')
(cd "$work" && exec timeout -k 5 120 "$wine" "$exe" write --chip 24c64 --no-backup big.bin \
    >"$work/i.out" 2>"$work/i.err") &
write_pid=$!
for _ in $(seq 400); do
    packets=$(ctl status | sed -n 's/.*packets=\([0-9]*\).*/\1/p')
    [ "${packets:-0}" -ge $((packets_before + 6)) ] && break
    sleep 0.05
done
kill -INT "$write_pid" 2>/dev/null || true
rc=0
wait "$write_pid" || rc=$?
[ "$rc" = 130 ] && grep -q "okran: interrupted" "$work/i.err" ||
    fail "Ctrl-C during a write: exit $rc, $(tail -n 3 "$work/i.err")"
ctl linerate off >/dev/null
ctl insert 24c16 >/dev/null
OKRAN_KX21_PORT=COM9 adapter "missing port" 1 read --chip 24c16 "x.bin"
grep -q "This port is busy or absent (port COM9)." "$work/a.err" || fail "missing port: $(cat "$work/a.err")"
ctl quit >/dev/null 2>&1 || true
wait "$emu_pid" 2>/dev/null || true
emu_pid=

echo "== okran web on Winsock"
mkdir -p "$work/site/sub"
printf '<!doctype html><title>okran</title>\n' >"$work/site/index.html"
printf 'secret\n' >"$work/secret.txt"
(cd "$work" && exec timeout -k 5 60 "$wine" "$exe" web --port 0 --dir site >"$work/web.out" 2>"$work/web.err") &
web_pid=$!
port=
for _ in $(seq 200); do
    port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/web.out" 2>/dev/null)
    [ -n "$port" ] && break
    sleep 0.1
done
if [ -z "$port" ]; then
    fail "web: no address printed: $(cat "$work/web.err")"
else
    # Each request: method and raw target, the status wanted.
    timeout 30 python3 - "$port" <<'PY' || fail "web: a request got the wrong answer"
import http.client, sys
port = int(sys.argv[1])
cases = [("GET", "/", 200), ("HEAD", "/index.html", 200), ("GET", "/INDEX.HTML", 200),
         ("GET", "/../secret.txt", 404), ("GET", "/..%5csecret.txt", 404),
         ("GET", "/sub/..%5c..%5csecret.txt", 404), ("GET", "/index.html::$DATA", 404),
         ("GET", "/C:/Windows/win.ini", 404), ("GET", "/sub/", 404), ("POST", "/", 405),
         ("GET", "/missing.js", 404), ("GET", "/%00", 400)]
bad = 0
for method, target, want in cases:
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    c.putrequest(method, target, skip_host=True, skip_accept_encoding=True)
    c.endheaders()
    got = c.getresponse().status
    if got != want:
        print(f"  {method} {target}: {got}, wanted {want}")
        bad += 1
    c.close()
sys.exit(1 if bad else 0)
PY
fi
kill "$web_pid" 2>/dev/null || true
wait "$web_pid" 2>/dev/null || true

if [ "$failures" -gt 0 ]; then
    echo "test-windows: $failures failure(s)"
    exit 1
fi
echo "test-windows: all passed"
