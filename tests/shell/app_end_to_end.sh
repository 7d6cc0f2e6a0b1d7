#!/usr/bin/env bash
# The built app as a user starts it: from a working directory other than the program folder,
# with and without a configuration file, with a broken catalogue and without a display.
set -euo pipefail
program_dir=${1:?program folder}
source_dir=${2:?source folder}
source "$source_dir/tests/support/app_driver.sh"

work=$(mktemp -d)
trap 'driver_cleanup; rm -rf "$work"' EXIT
# The centres of Help and Exit in the 400x380 welcome window (the last two of five equal buttons).
HELP_X=200
HELP_Y=226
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

echo "== Help from a program folder named with Turkish letters, a blank, # and %, under LANG=C"
# The browser stands in for the desktop's: the first xdg-open in PATH writes down what it got.
[[ "$work" =~ ^[A-Za-z0-9/._-]+$ ]] || driver_fail "the temporary folder $work needs no encoding; set TMPDIR"
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/opened.tmp" && mv "%s/opened.tmp" "%s/opened"\n' \
  "$work" "$work" "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
help_program="$work/Prog Ğüş #%"
cp -r "$program_dir" "$help_program"
driver_start "$help_program/app" "$work" LANG=C LC_ALL= "PATH=$work/bin:$PATH"
driver_wait_window "Velmo Quiz Tool"
win=$DRIVER_WINDOW
driver_click "$win" $HELP_X $HELP_Y
driver_poll "the browser to be asked" test -e "$work/opened"
expect "$(cat "$work/opened")" "file://$work/Prog%20%C4%9E%C3%BC%C5%9F%20%23%25/doc/en/help.html" "the help page's URL"
driver_click "$win" $EXIT_X $EXIT_Y
driver_wait_exit
expect "$DRIVER_STATUS" 0 "exit status after Help and Exit"
rm -rf "$help_program"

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
