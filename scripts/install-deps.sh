#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build and test okran. Idempotent: when every
# package is already there it changes nothing and needs no network.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 ccache
    # the windows: Qt 6 widgets, SVG icons, sound, and a font with Cyrillic
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-multimedia-dev
    libgl-dev fonts-dejavu-core
    # kx21-emu --websocket: the emulated adapter for a web page
    qt6-websockets-dev
    # Qt's own texts (message box buttons, the file dialog) in Russian
    qt6-translations-l10n
    # window tests and screenshots under a virtual X server
    xvfb xauth x11-utils imagemagick
    # the Debian package and its checks
    dpkg-dev desktop-file-utils appstream lintian bash-completion groff-base
    # the fuzz targets: clang with libFuzzer and the sanitizers' runtime
    clang libclang-rt-14-dev
    # GoogleTest's sources, built with the core's WebAssembly tests
    googletest
)
# The core built for WebAssembly and its tests under Node, and the web page's tests in headless
# Chromium (npm brings their driver, web/tests/package-lock.json). Without them test.sh skips
# those stages, so a system that cannot install them still builds and tests everything else.
# Each is PACKAGE:COMMAND: the command on the PATH is enough (a Node.js from another source
# brings its own npm, and conflicts with Debian's).
optional=(emscripten:emcc nodejs:node npm:npm chromium:chromium)

missing_from() {
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
    done
}

mapfile -t missing < <(missing_from "${packages[@]}")
mapfile -t missing_optional < <(for entry in "${optional[@]}"; do
    command -v "${entry#*:}" >/dev/null || missing_from "${entry%%:*}"
done)
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# One at a time, so one that cannot be had keeps none of the others away.
for p in "${missing_optional[@]}"; do
    echo "Installing: $p"
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "$p" ||
        echo "Could not install $p: test.sh skips what needs it" >&2
done
