#!/usr/bin/env bash
# Builds the Debian package of okran in Release, with the usual hardening flags, into
# build-release/okran_VERSION_ARCH.deb, with the web page built in build-release-wasm/; beside
# it build-release/okran_kx21-VERSION.html, the page in one file for Windows and macOS users.
# Install it with: sudo apt install ./build-release/okran_*.deb
# Then okran.exe for Windows, cross-built with mingw-w64, as build-release/
# okran-VERSION-windows-x64.zip: okran.exe, the READMEs, the licence, the page as web/ and the
# page in one file, okran_kx21.html.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
build_dir=${OKRAN_PACKAGE_DIR:-build-release}
# The web page that `okran web` serves, built for WebAssembly first.
command -v emcmake >/dev/null || {
    echo "The package ships the web page, built with emscripten: sudo apt-get install emscripten" >&2
    exit 1
}
emcmake cmake -S . -B "$build_dir-wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOKRAN_WASM=ON \
    -DOKRAN_BUILD_TESTS=OFF
cmake --build "$build_dir-wasm" -j "$(nproc)" --target okran_web okran_web_worker okran_web_one_file
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOKRAN_BUILD_TESTS=OFF -DOKRAN_BUILD_BENCH=OFF \
    -DOKRAN_WEB_SITE_DIR="$(cd "$build_dir-wasm/web/site" && pwd)" \
    -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now"
cmake --build "$build_dir" -j "$(nproc)"
(cd "$build_dir" && cpack -G DEB)
version=$(sed -n 's/^project(okran VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
cp "$build_dir-wasm/web/okran_kx21.html" "$build_dir/okran_kx21-$version.html"
ls -1 "$build_dir"/okran_*.deb "$build_dir/okran_kx21-$version.html"

# okran.exe and its zip.
OKRAN_WINDOWS_BUILD_DIR="$build_dir-windows" scripts/build-windows.sh --release --no-tests
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
zip_root="$stage/okran-$version-windows-x64"
mkdir -p "$zip_root"
x86_64-w64-mingw32-strip -o "$zip_root/okran.exe" "$build_dir-windows/cli/okran.exe"
for doc in README.md README.ru.md LICENSE COPYING packaging/copyright; do
    [ -f "$doc" ] && cp "$doc" "$zip_root/"
done
cp -r "$build_dir-wasm/web/site" "$zip_root/web"
# The page in one file too, to open without okran web, when it is built.
if [ -f "$build_dir-wasm/web/okran_kx21.html" ]; then
    cp "$build_dir-wasm/web/okran_kx21.html" "$zip_root/okran_kx21.html"
fi
rm -f "$PWD/$build_dir/okran-$version-windows-x64.zip"
(cd "$stage" && zip -qr "$OLDPWD/$build_dir/okran-$version-windows-x64.zip" "okran-$version-windows-x64")
ls -1 "$build_dir/okran-$version-windows-x64.zip"
