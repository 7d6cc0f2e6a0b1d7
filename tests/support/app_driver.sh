# Drives a real app process under Xvfb, for end-to-end tests. Source it from a bash test that
# CTest runs under a display of its own, so that the windows of other tests running at the same
# time never show up here (see tests/shell/CMakeLists.txt):
#
#   add_test(NAME x COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" bash script.sh ...)
#
#
#   source "$VELMO_SOURCE_DIR/tests/support/app_driver.sh"
#   driver_start "$program_dir/app" "$work_dir"    # starts app with $work_dir as working directory
#   driver_wait_window "Velmo Quiz Tool"            # its visible top-level window: DRIVER_WINDOW
#   win=$DRIVER_WINDOW
#   driver_key "$win" Tab Tab Return                # keys (xdotool names) to the window
#   driver_type "$win" "some text"
#   driver_wait_gone "$win"
#   driver_wait_exit                                # app's exit status: DRIVER_STATUS
#   cat "$DRIVER_STDOUT" "$DRIVER_STDERR"           # what app printed
#   driver_cleanup                                  # stops app if needed, removes the logs
#
# There is no window manager under Xvfb, so nothing here asks one for anything: input is
# synthesised with the XTest extension (xdotool), which reaches GTK like a real device, and
# keyboard focus is set directly on the window. The programs are driven with the keyboard
# only (Tab, Return, Alt+letters, typing into dialogs), as a user without a mouse does: where
# a control sits on the screen never matters. Windows are found by their exact title among
# the windows that are mapped. Every wait gives up after DRIVER_TIMEOUT seconds (default 10)
# and then fails the test with a message, after stopping app. Call the functions directly, not
# in $(...): they keep their results in DRIVER_* variables of the calling shell.

DRIVER_TIMEOUT=${DRIVER_TIMEOUT:-10}
DRIVER_PID=
DRIVER_STDOUT=
DRIVER_STDERR=
DRIVER_WINDOW=
DRIVER_STATUS=

driver_fail() {
  echo "FAIL: $*" >&2
  if [[ -n "$DRIVER_PID" ]] && kill -0 "$DRIVER_PID" 2>/dev/null; then
    kill "$DRIVER_PID" 2>/dev/null
    wait "$DRIVER_PID" 2>/dev/null || true
  fi
  [[ -n "$DRIVER_STDERR" && -s "$DRIVER_STDERR" ]] && { echo "--- app's standard error:" >&2; cat "$DRIVER_STDERR" >&2; }
  exit 1
}

# driver_cleanup: stops app if it still runs and removes its output files (put it in an EXIT trap).
driver_cleanup() {
  if [[ -n "$DRIVER_PID" ]] && kill -0 "$DRIVER_PID" 2>/dev/null; then
    kill "$DRIVER_PID" 2>/dev/null
    wait "$DRIVER_PID" 2>/dev/null || true
  fi
  DRIVER_PID=
  rm -f "$DRIVER_STDOUT" "$DRIVER_STDERR"
}

# driver_start PROGRAM WORK_DIR [ENV=VALUE...]: starts PROGRAM in WORK_DIR, with its standard
# output and error in files (DRIVER_STDOUT, DRIVER_STDERR).
driver_start() {
  local program=$1 work_dir=$2
  shift 2
  driver_cleanup
  DRIVER_STDOUT=$(mktemp)
  DRIVER_STDERR=$(mktemp)
  (cd "$work_dir" && exec env "$@" "$program" >"$DRIVER_STDOUT" 2>"$DRIVER_STDERR") &
  DRIVER_PID=$!
}

# Polls `condition args...` every 50 ms until it succeeds or the time is up.
driver_poll() {
  local what=$1
  shift
  local deadline=$((SECONDS + DRIVER_TIMEOUT))
  until "$@"; do
    ((SECONDS < deadline)) || driver_fail "timed out waiting for $what"
    sleep 0.05
  done
}

# driver_visible_windows: one line per visible top-level window: its id, a blank, its title.
# Titles come from _NET_WM_NAME (UTF-8): GTK leaves WM_NAME, which `xdotool search --name`
# reads, unset when the title cannot be written in the program's locale (LANG=C).
driver_visible_windows() {
  local w name
  for w in $(xdotool search --onlyvisible --maxdepth 1 --classname '.' 2>/dev/null); do
    name=$(xprop -id "$w" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p')
    echo "$w $name"
  done
}

_driver_find_window() { driver_visible_windows | awk -v t="$1" 'substr($0, index($0, " ") + 1) == t { print $1; exit 0 }' | grep .; }

# driver_wait_window TITLE: sets DRIVER_WINDOW to the first visible window titled exactly TITLE.
driver_wait_window() {
  driver_poll "a window titled '$1'" _driver_find_window "$1" >/dev/null
  DRIVER_WINDOW=$(_driver_find_window "$1")
}

# driver_has_window TITLE: succeeds when a visible window titled exactly TITLE exists.
driver_has_window() { _driver_find_window "$1" >/dev/null; }

_driver_gone() { ! xdotool getwindowgeometry "$1" >/dev/null 2>&1 || ! xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# driver_wait_gone WINDOW: waits until the window is destroyed or no longer shown.
driver_wait_gone() { driver_poll "window $1 to go" _driver_gone "$1"; }

# driver_key WINDOW KEY...: presses keys (xdotool names: Return, Tab, alt+n) in the window.
driver_key() {
  local win=$1
  shift
  _driver_focus "$win"
  xdotool key --delay 30 "$@"
}

# driver_type WINDOW TEXT: types TEXT in the window's focused control.
driver_type() {
  _driver_focus "$1"
  xdotool type --delay 20 "$2"
}

# Gives WINDOW the keyboard focus. `windowfocus --sync` waits for a focus change, so on a
# window that has the focus already it would sit out xdotool's whole time-out.
_driver_focus() {
  [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]] || xdotool windowfocus --sync "$1"
}

# driver_wait_exit: waits for app to end and sets DRIVER_STATUS to its exit status.
driver_wait_exit() {
  local deadline=$((SECONDS + DRIVER_TIMEOUT))
  while kill -0 "$DRIVER_PID" 2>/dev/null; do
    ((SECONDS < deadline)) || driver_fail "app did not end"
    sleep 0.05
  done
  DRIVER_STATUS=0
  wait "$DRIVER_PID" || DRIVER_STATUS=$?
  DRIVER_PID=
}
