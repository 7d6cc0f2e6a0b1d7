#!/usr/bin/env bash
# Installs the Debian packages that building and testing need (only the missing ones).
set -euo pipefail

packages=(
  build-essential cmake pkg-config gettext
  libwxgtk3.2-dev libgtk-3-dev libfmt-dev nlohmann-json3-dev
  libcurl4-openssl-dev libssl-dev libzip-dev
  googletest libgtest-dev libgmock-dev
  xvfb xauth xdg-utils xdotool x11-utils openssl zip unzip
  iproute2
)
# --windows: the MinGW-w64 cross build (scripts/build-windows.sh), which fetches and builds
# Debian's source packages of its libraries. --tests: that, and what its tests run under.
windows=(g++-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev zip)
case "${1:-}" in
  --windows) packages+=("${windows[@]}") ;;
  --tests) packages+=("${windows[@]}" wine64 wine locales openbox) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
