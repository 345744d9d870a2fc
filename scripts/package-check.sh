#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, checks it with lintian (no errors
# allowed) and installs it into a clean Debian 12 root, where the executables must start.
#
#   $1                  build folder (default: build)
#   DSP_DEBIAN_MIRROR   default http://deb.debian.org/debian
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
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
# One mmdebstrap run makes a minimal root, then installs the package in it with apt, as a user's
# `apt install ./dspconsole_*.deb` would. Unsafe I/O: the root is thrown away afterwards.
root=$(mktemp -d)
trap 'rm -rf --one-file-system "$root"' EXIT
name=$(basename "$deb")
mmdebstrap --variant=minbase --dpkgopt=force-unsafe-io \
  --customize-hook="copy-in $deb /tmp" \
  --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends '/tmp/$name'" \
  bookworm "$root" "$mirror" >"$build/mmdebstrap.log" 2>&1 ||
  { tail -30 "$build/mmdebstrap.log" >&2; exit 1; }
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
in_root dspconsole --version
in_root dspsim --help >/dev/null && echo "dspsim --help: ok"
in_root dspctl --help >/dev/null && echo "dspctl --help: ok"
# Without a display the installed console must refuse clearly, not abort.
set +e
message=$(in_root dspconsole 2>&1)
status=$?
set -e
[ "$status" -eq 2 ] || { echo "installed dspconsole without a display: status $status: $message" >&2; exit 1; }
# gensio and OpenSSL are opened at the first network port: the package must bring them. Nothing
# listens on port 1, so a loaded gensio reports the refusal.
set +e
message=$(in_root dspctl read --port tcp://127.0.0.1:1 --id 1 -o /tmp/unused.dia 2>&1)
set -e
case $message in
*refused*) echo "dspctl on a network port: ${message##*: }" ;;
*) echo "installed dspctl on a network port: $message" >&2; exit 1 ;;
esac
echo "package check passed in $((SECONDS - started)) s"
