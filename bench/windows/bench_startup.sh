#!/usr/bin/env bash
# app.exe under Wine: time from start until the welcome window is mapped, against a bare
# Windows-port toolkit frame (bench_min_frame.exe), alternating in one run; and the sizes of
# the two programs. Needs both builds (bash scripts/test.sh makes them) and runs on a virtual
# display of its own:
#   bash bench/windows/bench_startup.sh [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/windows/wine_env.sh"
for f in "$root/build/bench/bench_startup" "$root/build-windows/program/app.exe" \
         "$root/build-windows/bench/bench_min_frame.exe"; do
  [[ -e $f ]] || { echo "$f is missing: run bash scripts/test.sh first" >&2; exit 1; }
done
# A prefix of its own, whose Wine server starts on this run's display; English: the measured
# start is a first start of an English user.
wine_prefix "$root/build-windows/wineprefix-bench"
export LC_ALL=C.UTF-8
xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$root/build/bench/bench_startup" "${1:-9}" "$WINE" \
  "$root/build-windows/program/app.exe" "$root/build-windows/bench/bench_min_frame.exe"
"$WINESERVER" -w
echo "sizes of the Windows programs (static, stripped)"
for exe in app.exe updater.exe; do
  stat -c %s "$root/build-windows/program/$exe" |
    awk -v name="$exe" '{ printf "  %-12s %6.2f MB (%d bytes)\n", name, $1 / 1048576, $1 }'
done
