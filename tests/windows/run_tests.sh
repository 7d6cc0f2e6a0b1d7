#!/usr/bin/env bash
# Runs the tests of the Windows build (build-windows/, made by scripts/build-windows.sh) with
# CTest under Wine: every test program in one Wine prefix inside the build folder, on a virtual
# display where a window manager runs (Wine gives a window the keyboard focus only through
# one). Exit status 1 when a test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-windows"
jobs=$(nproc)
source "$root/tests/windows/wine_env.sh"

# A Turkish user: the locale name must come out as "tr-TR", and nothing may depend on the
# user's number or letter-case rules. Wine takes the user's locale and the character set of
# file names from the host locale, so it must exist; it is built here rather than installed.
wine_turkish_locale "$build/locales"
wine_prefix "$build/wineprefix"

xvfb-run -a -s "-screen 0 1280x1024x24" env LC_ALL="$TURKISH" \
  bash "$root/tests/windows/with_window_manager.sh" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
