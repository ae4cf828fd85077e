#!/usr/bin/env bash
# Installs the Debian package into a throw-away Debian 12 system made with debootstrap (a
# chroot), starts its programs there, and removes it again: what `apt install ./okran_*.deb`
# and `apt remove okran` do on a fresh installer's laptop. Needs root and Debian's mirror.
#   scripts/check-package-install.sh build-release/okran_0.1.0_amd64.deb [CHROOT_DIR]
set -euo pipefail
deb=$(realpath "$1")
root=${2:-$(mktemp -d /var/tmp/okran-chroot.XXXXXX)}
mirror=${OKRAN_DEBIAN_MIRROR:-$(awk '/^deb |^URIs:/ {print $2; exit}' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true)}
mirror=${mirror:-http://deb.debian.org/debian}

cleanup() {
    for m in proc dev/pts dev; do umount -l "$root/$m" 2>/dev/null || true; done
}
trap cleanup EXIT

if [ ! -x "$root/usr/bin/apt-get" ]; then
    debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

in_root apt-get update -q
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")"
in_root okran --version
in_root okran new --type ZEB-51 /tmp/new.okr
in_root okran show /tmp/new.okr | head -3
in_root kx21-emu --help | head -1
# The web page the package ships, served by okran web from where it is installed.
cp "$(dirname "$0")/check-okran-web.sh" "$root/tmp/"
in_root bash /tmp/check-okran-web.sh /usr/bin/okran
in_root sh -c 'mkdir -p /tmp/no-tty && QT_QPA_PLATFORM=offscreen OKRAN_KX21_PROMPTS=stderr \
    OKRAN_KX21_TTY_DIR=/tmp/no-tty okran_kx21; echo "okran_kx21 without an adapter: exit $?"'
in_root sh -c 'QT_QPA_PLATFORM=offscreen timeout 3 okran_combine; echo "okran_combine: exit $? (124: still up)"'
in_root ls /usr/share/applications/ /usr/share/man/man1/okran.1.gz
in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q okran
if in_root sh -c 'command -v okran || ls /usr/share/applications/ru.okran.* /usr/share/okran 2>/dev/null'; then
    echo "left behind after removal" >&2
    exit 1
fi
echo "installed, ran and removed cleanly in $root"
