#!/usr/bin/env bash
# Installs what is missing, builds, and starts app from the program folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Built $root/build/program/app, but there is no display to show it on (DISPLAY is not set)." >&2
  echo "Start it from a desktop session, or under a virtual display: xvfb-run -a $root/build/program/app" >&2
  exit 1
fi
exec "$root/build/program/app"
