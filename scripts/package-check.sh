#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, checks it with lintian (no errors
# allowed) and installs it into a clean Debian 12 root, where the executables must start.
#
#   $1                  build folder (default: build)
#   DSP_CHROOT_CACHE    keeps the bare Debian root and downloaded packages between runs
#                       (default /var/cache/dspconsole-ci); each run unpacks a fresh root
#   DSP_DEBIAN_MIRROR   default http://deb.debian.org/debian
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
cache=${DSP_CHROOT_CACHE:-/var/cache/dspconsole-ci}
mirror=${DSP_DEBIAN_MIRROR:-http://deb.debian.org/debian}
started=$SECONDS

rm -f "$build"/dspconsole_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/dspconsole_*_amd64.deb)
echo "== package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
dpkg-deb --contents "$deb"

echo "== lintian"
lintian --fail-on error --display-level ">=pedantic" "$deb" 2>&1 | grep -v "root privileges" || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || { echo "lintian reports errors" >&2; exit 1; }

echo "== install into a clean Debian 12 root"
mkdir -p "$cache/archives"
base="$cache/bookworm-minbase.tar"
if [ ! -s "$base" ]; then
  fresh=$(mktemp -d)
  debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log" >&2; rm -rf --one-file-system "$fresh"; exit 1; }
  tar -C "$fresh" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf --one-file-system "$fresh"
fi
root=$(mktemp -d)
trap 'rm -rf --one-file-system "$root"' EXIT
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
cp "$cache"/archives/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
in_root apt-get update -q >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "/tmp/$(basename "$deb")" >"$root/tmp/install.log" 2>&1 ||
  { cat "$root/tmp/install.log" >&2; exit 1; }
cp "$root"/var/cache/apt/archives/*.deb "$cache/archives/" 2>/dev/null || true

in_root dspconsole --version
in_root dspsim --help >/dev/null && echo "dspsim --help: ok"
if [ -x "$root/usr/bin/dspctl" ]; then
  in_root dspctl --help >/dev/null && echo "dspctl --help: ok"
fi
# Without a display the installed console must refuse clearly, not abort.
set +e
message=$(in_root dspconsole 2>&1)
status=$?
set -e
[ "$status" -eq 2 ] || { echo "installed dspconsole without a display: status $status: $message" >&2; exit 1; }
echo "package check passed in $((SECONDS - started)) s"
