#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite under Xvfb, the
# window-free tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# Windows programs, cross-built with MinGW-w64, with their tests under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh" --tests

echo "== Build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs"

echo "== Tests (under Xvfb)"
(cd "$root/build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs")

echo "== Window-free tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVELMO_BUILD_GUI=OFF \
  -DVELMO_SANITIZE=ON -DVELMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -L core)

echo "== The Windows programs (MinGW-w64): build-windows/program and build-windows/app.zip"
"$root/scripts/build-windows.sh"

echo "== Tests of the Windows build, under Wine"
"$root/tests/windows/run_tests.sh"
