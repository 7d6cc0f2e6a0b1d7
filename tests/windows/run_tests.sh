#!/usr/bin/env bash
# Cross-builds the window-free modules of both programs and their tests for Windows with
# MinGW-w64 into build-windows/, and runs every test program under Wine in a Wine prefix of
# its own there. Exit status 1 when a test program fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-windows"
jobs=$(nproc)

cmake -S "$root/tests/windows" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j "$jobs"

# Debian installs the 64-bit loader outside PATH; /usr/bin/wine would look for a 32-bit one.
wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || wine=$(command -v wine64)
wineserver="$(dirname "$wine")/wineserver"
[[ -x "$wineserver" ]] || wineserver=$(command -v wineserver)

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko: console programs need neither, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Console programs only: no display is used, so none is needed (nor shown on a desktop).
unset DISPLAY WAYLAND_DISPLAY

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  if ! "$wine" wineboot --init >"$build/wineboot.log" 2>&1 || ! "$wineserver" -w; then
    cat "$build/wineboot.log" >&2
    exit 1
  fi
fi

# A Turkish user: the locale name must come out as "tr-TR", and nothing may depend on the
# user's number or letter-case rules. Wine takes the user's locale and the character set of
# file names from the host locale, so it must exist; it is built here rather than installed.
locales="$build/locales"
if [[ ! -d "$locales/tr_TR.UTF-8" ]]; then
  mkdir -p "$locales"
  localedef -i tr_TR -f UTF-8 "$locales/tr_TR.UTF-8"
fi
failed=()
while read -r program; do
  [[ -n "$program" ]] || continue
  echo "-- $program.exe (Wine)"
  if ! env LOCPATH="$locales" LC_ALL=tr_TR.UTF-8 VELMO_EXPECTED_LOCALE_NAME=tr-TR \
      "$wine" "$build/bin/$program.exe" | tr -d '\r'; then
    failed+=("$program")
  fi
done <"$build/test-programs.txt"

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "Windows test programs failed under Wine: ${failed[*]}" >&2
  exit 1
fi
echo "All Windows test programs passed under Wine."
