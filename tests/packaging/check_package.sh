#!/usr/bin/env bash
# Makes the Debian package from a build folder, unpacks it into a temporary folder and runs
# what it holds: the programs, the desktop entries, the metainfo, the manual pages and the
# bash completion. lintian must show no error.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
emu_pid=
cleanup() {
    [ -n "$emu_pid" ] && kill "$emu_pid" 2>/dev/null && wait "$emu_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/okran_*.deb)
dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
echo "package: $(basename "$deb")"

dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6websockets6' || fail "Depends lacks Qt's WebSockets"
for program in okran kx21-emu okran_kx21 okran_combine; do
    [ -x "$usr/bin/$program" ] || fail "$program missing"
done

# The command-line tool and the emulator.
"$usr/bin/okran" --version | grep -q '^okran [0-9]' || fail "okran --version"
"$usr/bin/okran" new --type ZEB-51 "$work/new.okr"
"$usr/bin/okran" show "$work/new.okr" | grep -q 'ZEB-51' || fail "okran show"
"$usr/bin/kx21-emu" --help | grep -q '^Usage: kx21-emu' || fail "kx21-emu --help"
"$usr/bin/kx21-emu" --help | grep -q -- '--websocket HOST:PORT' || fail "kx21-emu --help: --websocket"

# The web page, when the package ships it (scripts/package.sh builds it in): okran web finds
# it beside itself and serves it.
if [ -d "$usr/share/okran/web" ]; then
    "$(dirname "$0")/../../scripts/check-okran-web.sh" "$usr/bin/okran" || fail "okran web"
else
    echo "no web page in this package (a build without OKRAN_WEB_SITE_DIR)"
fi

# The windows, offscreen, with settings in the temporary folder. Without an adapter the
# programmer says so and ends with 255; on the emulator's port it comes up and stays.
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/config OKRAN_KX21_PROMPTS=stderr
mkdir -p "$work/no-tty"
set +e
OKRAN_KX21_TTY_DIR=$work/no-tty "$usr/bin/okran_kx21" 2>"$work/kx21.err"
status=$?
set -e
[ "$status" -eq 255 ] || fail "okran_kx21 without an adapter ended with $status"
grep -q 'There is no connection of the programmer' "$work/kx21.err" || fail "no-adapter message"

"$usr/bin/kx21-emu" --chip 24c16 --link "$work/kx21" </dev/null >"$work/emu.log" &
emu_pid=$!
for _ in $(seq 50); do [ -e "$work/kx21" ] && break; sleep 0.1; done
for program in okran_kx21 okran_combine; do
    set +e
    OKRAN_KX21_PORT=$work/kx21 timeout 3 "$usr/bin/$program" >/dev/null 2>&1
    status=$?
    set -e
    [ "$status" -eq 124 ] || fail "$program ended with $status instead of staying up"
done

# Desktop integration files.
desktop-file-validate "$usr"/share/applications/*.desktop
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml >"$work/appstream.log" ||
    { cat "$work/appstream.log"; fail "appstreamcli validate"; }
grep -q '\*\.okr' "$usr/share/mime/packages/okran.xml" || fail "no .okr MIME type"
for icon in okran-kx21 okran-combine; do
    [ -s "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon $icon"
done

# Manual pages render without a warning.
for page in okran kx21-emu okran_kx21 okran_combine; do
    warnings=$(zcat "$usr/share/man/man1/$page.1.gz" | LC_ALL=C.UTF-8 groff -ww -z -man 2>&1)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
done

# Bash completion offers the chip kinds after --chip.
if [ -f /usr/share/bash-completion/bash_completion ]; then
    offered=$(bash -c 'source /usr/share/bash-completion/bash_completion
        source "$1"
        COMP_WORDS=(okran read --chip ""); COMP_CWORD=3
        COMP_LINE="okran read --chip "; COMP_POINT=${#COMP_LINE}
        _okran; echo "${COMPREPLY[*]}"' _ "$usr/share/bash-completion/completions/okran")
    [ "$offered" = "24c16 24c32 24c64 ds1995 ds1996" ] || fail "completion offered '$offered'"
    # Every command of okran's help is offered first, and named in its manual page.
    offered=$(bash -c 'source /usr/share/bash-completion/bash_completion
        source "$1"
        COMP_WORDS=(okran ""); COMP_CWORD=1; COMP_LINE="okran "; COMP_POINT=6
        _okran; echo " ${COMPREPLY[*]} "' _ "$usr/share/bash-completion/completions/okran")
    # The page is read whole first: grep -q leaving a pipe early would fail it under pipefail.
    man_text=$(zcat "$usr/share/man/man1/okran.1.gz" | sed 's/\\-/-/g')
    for command in $("$usr/bin/okran" --help | sed -n 's/^  okran \([a-z-]*\).*/\1/p'); do
        [[ $offered == *" $command "* ]] || fail "completion does not offer '$command'"
        grep -q "^\.B[IR]* \"\?$command\b" <<<"$man_text" ||
            fail "man page okran lacks '$command'"
    done
fi

if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" 2>/dev/null | tee "$work/lintian.log"
    ! grep -q '^E:' "$work/lintian.log" || fail "lintian errors"
fi
echo "package checks passed"
