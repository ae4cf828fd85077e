#!/usr/bin/env bash
# Shows the windows under a virtual X server with real fonts and saves a PNG of each view
# into build/screenshots/. Every program named *_screenshots in the build folder takes part:
# it opens its windows, puts them in each state worth seeing and writes the PNGs into
# $OKRAN_SCREENSHOT_DIR.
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
# Settings in a throw-away folder, so a developer's own language choice does not leak in.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

for shooter in "${shooters[@]}"; do
    echo "== $shooter"
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$shooter"
done
ls -1 "$out"
