#!/usr/bin/env bash
# Shows the windows under a virtual X server with real fonts and saves a PNG of each view
# into build/screenshots/. Every program named *_screenshots in the build folder takes part:
# it opens its windows, puts them in each state worth seeing and writes the PNGs into
# $OKRAN_SCREENSHOT_DIR, each name ending in $OKRAN_SCREENSHOT_SUFFIX.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${OKRAN_BUILD_DIR:-build}
out="$PWD/$build_dir/screenshots"
mkdir -p "$out"
rm -f "$out"/*.png

mapfile -t shooters < <(find "$build_dir" -type f -perm -u+x -name '*_screenshots' | sort)
if [ ${#shooters[@]} -eq 0 ]; then
    echo "No screenshot programs in $build_dir: build first (./test.sh or cmake --build)." >&2
    exit 1
fi

export OKRAN_SCREENSHOT_DIR="$out"
export QT_QPA_PLATFORM=xcb
# Settings in a throw-away folder for each run, so neither a developer's own language choice nor
# what an earlier run kept (recent files, the window's size) leaks into a shot.
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT

# Two passes on a screen of 1366×768 logical pixels, the laptop most installers carry: at 100 %,
# and at 150 % (a 1920×1080 laptop scaled up), the second pass's files ending in "-x1.5".
passes=("1 1366x768 " "1.5 2049x1152 -x1.5")
for pass in "${passes[@]}"; do
    read -r scale screen suffix <<<"$pass"
    for shooter in "${shooters[@]}"; do
        echo "== $shooter at $scale"
        export XDG_CONFIG_HOME="$settings/${scale}-$(basename "$shooter")"
        mkdir -p "$XDG_CONFIG_HOME"
        QT_SCALE_FACTOR=$scale OKRAN_SCREENSHOT_SUFFIX=$suffix \
            timeout 300 xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" "$shooter"
    done
done
ls -1 "$out"
