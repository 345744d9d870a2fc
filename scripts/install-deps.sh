#!/usr/bin/env bash
# Installs what is missing, and nothing when all is there.
#   install-deps.sh run    what building and running the console, dspsim and dspctl need
#   install-deps.sh test   that, plus the test tool chain (default)
set -euo pipefail
mode=${1:-test}
pkgs=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-svg-dev libgl-dev fonts-wqy-microhei libxcb1-dev
      libcli11-dev nlohmann-json3-dev libgensio-dev libssl-dev libnlopt-dev)
# The console needs a virtual X display only where there is no real one.
if [ "$mode" = test ] || { [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; }; then
  pkgs+=(xvfb xauth)
fi
if [ "$mode" = test ]; then
  pkgs+=(googletest libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev-tools
         clang libclang-rt-14-dev llvm locales dpkg-dev file lintian mmdebstrap
         ser2net openssl lld poppler-utils shared-mime-info desktop-file-utils)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
[ "$mode" = test ] || exit 0

# The number formatting tests run under a German locale (',' as decimal separator).
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "generating de_DE.UTF-8"
  if [ -f /etc/locale.gen ] && grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi
