#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing the editor needs;
# with the argument "fuzz", also what the fuzz build needs (clang and its libFuzzer and
# sanitizer runtimes). Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev
  qt6-svg-dev libqt6svg6
  libqscintilla2-qt6-dev
  libgumbo-dev libxcb1-dev
  qt6-qpa-plugins
  xvfb xauth imagemagick xdotool
  desktop-file-utils
  fonts-dejavu-core
  hunspell-en-us hunspell-en-gb hunspell-de-de hunspell-fr-classical hunspell-es
  python3
)
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
