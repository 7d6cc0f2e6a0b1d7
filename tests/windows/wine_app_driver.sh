# Drives app.exe under Wine, for end-to-end tests of the Windows program. Source it from a bash
# test that runs on a display where a window manager runs (tests/windows/run_tests.sh starts
# openbox: under Wine, windows take the keyboard focus only through one). It is the driver of
# tests/support/app_driver.sh, with what differs under Wine and a window manager replaced:
#
#   source "$source_dir/tests/windows/wine_app_driver.sh"
#   driver_start "$program_dir/app.exe" "$work_dir" LC_ALL=C.UTF-8   # through Wine
#   driver_wait_window "Velmo Quiz Tool"
#   driver_key "$DRIVER_WINDOW" Tab space       # the window manager activates the window first
#
# Wine's controls are no X windows: only top-level windows can be found, by their title.

source "$(dirname "${BASH_SOURCE[0]}")/../support/app_driver.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"

# A Windows process under Wine starts and ends more slowly than a native one.
DRIVER_TIMEOUT=${DRIVER_TIMEOUT:-20}

# driver_start PROGRAM WORK_DIR [ENV=VALUE...]: starts the Windows program PROGRAM through Wine.
driver_start() {
  local program=$1 work_dir=$2
  shift 2
  driver_cleanup
  DRIVER_STDOUT=$(mktemp)
  DRIVER_STDERR=$(mktemp)
  (cd "$work_dir" && exec env "$@" "$WINE" "$program" >"$DRIVER_STDOUT" 2>"$DRIVER_STDERR") &
  DRIVER_PID=$!
}

# Under a window manager top-level windows are no children of the root window: the window
# manager lists the ones it manages.
driver_visible_windows() {
  local w name
  for w in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'IsViewable' || continue
    name=$(xprop -id "$w" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p')
    echo "$((w)) $name"
  done
}

# A window that Wine has just shown gets the keyboard focus from the window manager a moment
# later, and keys pressed before that are lost; nothing outside the program shows when it has
# arrived, so the wait is a fixed one.
DRIVER_SETTLE=${DRIVER_SETTLE:-0.5}
driver_wait_window() {
  driver_poll "a window titled '$1'" _driver_find_window "$1" >/dev/null
  DRIVER_WINDOW=$(_driver_find_window "$1")
  sleep "$DRIVER_SETTLE"
}

# Keys go to the active window, which the window manager makes active on request.
_driver_focus() {
  [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]] || xdotool windowactivate --sync "$1"
}

# The Windows form of a path on this machine (Wine shows its file system as drive Z:).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
