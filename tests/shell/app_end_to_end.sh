#!/usr/bin/env bash
# The built app as a user starts it: from a working directory other than the program folder,
# with and without a configuration file, with a broken catalogue and without a display.
set -euo pipefail
program_dir=${1:?program folder}
source_dir=${2:?source folder}
source "$source_dir/tests/support/app_driver.sh"

work=$(mktemp -d)
trap 'driver_cleanup; rm -rf "$work"' EXIT
# The Exit button's centre in the 400x380 welcome window (the fifth of five equal buttons).
EXIT_X=200
EXIT_Y=272

expect() { [[ "$1" == "$2" ]] || driver_fail "$3: expected '$2', got '$1'"; }

start_and_exit() {
  local title=$1
  shift
  driver_start "$program_dir/app" "$work" "$@"
  driver_wait_window "$title"
  local win=$DRIVER_WINDOW
  # Only the welcome window: no toolkit message box came with it.
  expect "$(driver_visible_windows | wc -l)" 1 "visible windows"
  driver_click "$win" $EXIT_X $EXIT_Y
  driver_wait_gone "$win"
  driver_wait_exit
  expect "$DRIVER_STATUS" 0 "exit status after Exit"
}

echo "== no configuration, C locale: English"
start_and_exit "Velmo Quiz Tool" LANG=C LC_ALL=
# The build's update server does not exist, so the check reports one line and start-up goes on.
expect "$(grep -c '^Update check failed: ' "$DRIVER_STDOUT")" "1" "update check line"
expect "$(grep -vc '^Update check failed: ' "$DRIVER_STDOUT")" "0" "other standard output"
[[ ! -e "$work/config.json" ]] || driver_fail "starting and exiting wrote config.json"

echo "== a system language that the toolkit may not be able to set: no warning box"
start_and_exit "Velmo Quiz Tool" LANG=de_DE.UTF-8 LC_ALL=

echo "== configured Turkish: the catalogue comes from the program folder"
printf '{"language": "tr"}' >"$work/config.json"
start_and_exit "Velmo Sınav Aracı" LANG=C LC_ALL=

echo "== a catalogue that is not one: status 1, a message, no window"
copy="$work/program"
cp -r "$program_dir" "$copy"
printf 'not a catalogue' >"$copy/locale/tr/LC_MESSAGES/velmora.mo"
driver_start "$copy/app" "$work"
driver_wait_exit
expect "$DRIVER_STATUS" 1 "exit status with a broken catalogue"
grep -q "velmora.mo" "$DRIVER_STDERR" || driver_fail "no message naming the catalogue on standard error"
! driver_has_window "Velmo Sınav Aracı" || driver_fail "a window was shown"

echo "== no display: status 1 and a clear message"
rm "$work/config.json"
driver_start "$program_dir/app" "$work" DISPLAY= WAYLAND_DISPLAY=
driver_wait_exit
expect "$DRIVER_STATUS" 1 "exit status without a display"
grep -q "no display" "$DRIVER_STDERR" || driver_fail "no message about the display"

echo "PASS"
