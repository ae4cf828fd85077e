#!/usr/bin/env bash
# Starts `OKRAN web` on a free port with its default folder (the installed page) and checks
# that it serves the page, its script, its module and its service worker with their types;
# bash alone, no client program needed (a minimal Debian has none).
#   scripts/check-okran-web.sh /usr/bin/okran
set -euo pipefail
okran=$1
log=$(mktemp)
"$okran" web --port 0 >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -f "$log"' EXIT
port=
for _ in $(seq 50); do
    port=$(sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$log")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || {
    echo "FAIL: okran web did not start: $(cat "$log")" >&2
    exit 1
}
# The status line and Content-Type of a HEAD request for PATH.
head_of() {
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'HEAD /%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' "$1" >&3
    tr -d '\r' <&3 | sed -n '1p; s/^Content-Type: //p' | paste -sd' '
    exec 3<&-
}
for entry in "index.html|text/html" "okran.js|text/javascript" "okran.wasm|application/wasm" \
    "sw.js|text/javascript"; do
    file=${entry%%|*}
    answer=$(head_of "$file")
    [[ $answer == "HTTP/1.1 200 OK ${entry#*|}"* ]] || {
        echo "FAIL: okran web answered '$answer' for /$file" >&2
        exit 1
    }
done
echo "okran web serves the installed page at http://127.0.0.1:$port/"
