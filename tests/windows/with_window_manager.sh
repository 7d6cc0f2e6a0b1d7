#!/usr/bin/env bash
# Runs a command with the window manager openbox on $DISPLAY (a virtual display of its own):
# under Wine, windows take the keyboard focus only when a window manager gives it to them.
#   with_window_manager.sh COMMAND [ARG...]
set -euo pipefail
[[ -n ${DISPLAY:-} ]] || { echo "with_window_manager.sh: no DISPLAY" >&2; exit 1; }
command -v openbox >/dev/null || { echo "openbox is missing (scripts/install-deps.sh --tests)" >&2; exit 1; }

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null || true' EXIT
# A window manager announces itself on the root window once it manages the screen.
for ((i = 0; i < 200; i++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm" 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
  sleep 0.05
done
"$@"
