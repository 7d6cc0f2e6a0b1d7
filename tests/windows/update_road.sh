#!/usr/bin/env bash
# The road of one update on Windows, with the real programs under Wine: app.exe as built asks
# its update server for the version file, is offered 1.0.1, the user answers Yes, app.exe
# downloads the archive into %TEMP%\update.zip over Schannel, starts updater.exe with the four
# arguments and ends with status 0; updater.exe unpacks the archive over a copy of the program
# folder, deletes it, starts the new app.exe (a small program that records how it was started)
# and starts cleanup.bat detached.
#
# app.exe keeps the build's update server address and Windows' certificate store, and nothing
# in it is switched off for the test. So the test runs in private mount, network and process
# namespaces, where the server's host name means 127.0.0.1 (/etc/hosts), the host's certificate
# bundle, which Wine's store imports when its server starts, holds only an authority made for
# this run, and openssl s_server answers on loopback. Wine runs there in a prefix of its own,
# so that its server (which owns the sockets and the imported store) starts inside. Needs root;
# without it, or where namespaces are not allowed, the test is skipped (77).
#
#   update_road.sh PROGRAM_DIR SOURCE_DIR UPDATE_SERVER WINE_PREFIX RECORDER_EXE
#   (on a display with a window manager)
set -euo pipefail
source "$(dirname "$0")/../support/update_road.sh"
[[ "${1:-}" == --inside ]] || update_road_enter_namespaces "$0" "$@"
shift
# The tests run in a Turkish locale, where [A-Za-z] in a pattern does not mean what it says.
export LC_ALL=C.UTF-8

program_dir=${1:?program folder}
source_dir=${2:?source folder}
server=${3:?update server address}
prefix=${4:?Wine prefix of the test}
recorder=${5:?the program that stands in for the new app.exe}
source "$source_dir/tests/windows/wine_app_driver.sh"
update_road_server_address "$server"
# Wine's certificate store reads the first bundle it finds, Debian's first.
ca_bundle=/etc/ssl/certs/ca-certificates.crt

# Blanks and Turkish letters in the program and temporary folders: every path must reach
# updater.exe as one argument. Without symbolic links, as the programs see their paths.
root=$(cd "$(mktemp -d /tmp/velmo-windows-update-road.XXXXXX)" && pwd -P)
program="$root/Program Files/Velmo Sınav"
tmp="$root/Geçici dosyalar"
work="$root/work"
server_pid=

trap 'set +e; driver_cleanup; [[ -n $server_pid ]] && kill "$server_pid"; rm -rf "$root"' EXIT

# The Windows processes of this namespace whose command line names $1.
windows_processes_naming() {
  local p
  for p in /proc/[0-9]*; do
    { tr '\0' ' ' <"$p/cmdline"; } 2>/dev/null | grep -qF -- "$1" && echo "${p#/proc/}"
  done
  return 0
}

echo "== a copy of the program folder, and the new version's archive"
mkdir -p "$(dirname "$program")" "$tmp" "$work" "$root/stage/data/nested"
cp -a "$program_dir" "$program"
cp "$recorder" "$root/stage/app.exe"
printf 'Notes of version 1.0.1\r\n' >"$root/stage/data/nested/readme.txt"
# A running updater.exe cannot replace itself: the one in the archive must be left out.
printf 'not the installed updater' >"$root/stage/updater.exe"
(cd "$root/stage" && zip -q -r "$root/update.zip" app.exe updater.exe data)

update_road_serve "$root" "$root/update.zip" "$ca_bundle"

echo "== Wine in a prefix of its own, its temporary folder: $tmp"
wine_prefix "$prefix"
# Windows takes %TEMP% from the user's environment in the registry, not from the caller's.
LC_ALL=C.UTF-8 "$WINE" reg add 'HKCU\Environment' /v TEMP /d "$(windows_path "$tmp")" /f >/dev/null
LC_ALL=C.UTF-8 "$WINE" reg add 'HKCU\Environment' /v TMP /d "$(windows_path "$tmp")" /f >/dev/null

echo "== app.exe: offered 1.0.1, Yes"
# Wine's trace of the processes it creates shows cleanup.bat started, which under Wine runs
# too briefly to be seen otherwise (below).
driver_start "$program/app.exe" "$work" LC_ALL=C.UTF-8 WINEDEBUG=+process
driver_wait_window "Update Available"
! driver_has_window "Velmo Quiz Tool" || fail "the welcome window came before the offer"
# Yes is the box's default button.
driver_key "$DRIVER_WINDOW" Return
driver_wait_exit
expect "$DRIVER_STATUS" 0 "app.exe's exit status after the hand-over"
# updater.exe waits 2 seconds before it opens the archive: the download is still there whole,
# and updater.exe can be seen with the command line that app.exe gave it.
[[ -f "$tmp/update.zip" ]] || fail "app.exe left no update.zip in its temporary folder"
cmp -s "$tmp/update.zip" "$root/update.zip" || fail "update.zip differs from the archive served"
updater_pids=
find_updater() { updater_pids=$(windows_processes_naming 'updater.exe'); [[ -n $updater_pids ]]; }
wait_until 2 "updater.exe to run" find_updater
command_line=$(tr '\0' ' ' <"/proc/${updater_pids%%$'\n'*}/cmdline")
for argument in "$(windows_path "$tmp")\\update.zip" "$(windows_path "$program")" \
                "$(windows_path "$program")\\app.exe" " en"; do
  [[ $command_line == *"$argument"* ]] || fail "updater.exe's command line '$command_line' lacks '$argument'"
done

echo "== updater.exe: unpacks, starts the new app.exe, starts cleanup.bat"
marker="$program/app.exe.started"
cleanup_started() {
  grep -a 'trace:process:CreateProcessInternalW ' "$DRIVER_STDERR" | grep -aqF 'cleanup.bat'
}
wait_until 20 "the new app.exe to start" test -e "$marker"
wait_until 5 "cleanup.bat to start" cleanup_started

mapfile -t started < <(tr -d '\r' <"$marker")
expect "${started[0]}" "$(windows_path "$work")" "working folder of the new app.exe"
expect "${started[1]%\\}" "$(windows_path "$tmp")" "temporary folder of the new app.exe"

[[ ! -e "$tmp/update.zip" ]] || fail "the update archive was not deleted"
cmp -s "$program/app.exe" "$recorder" || fail "app.exe in the program folder is not the new one"
cmp -s "$program/data/nested/readme.txt" "$root/stage/data/nested/readme.txt" ||
  fail "data/nested/readme.txt was not unpacked"
cmp -s "$program/updater.exe" "$program_dir/updater.exe" || fail "the running updater.exe was overwritten"
[[ -f "$program/locale/tr/LC_MESSAGES/velmora.mo" ]] || fail "a file not in the archive went missing"

expect "$(head -n 1 "$tmp/cleanup.bat" | tr -d '\r')" "@echo off" "first line of cleanup.bat"
grep -qF "Cleaning up update files..." "$tmp/cleanup.bat" || fail "cleanup.bat has no message line"
# It deletes a file of its own run, never the archive, which the new app.exe may be
# downloading again.
deletes_own_file() {
  local prefix="del \"$(windows_path "$tmp")\\velmo-cleanup-" line
  while IFS= read -r line; do
    line=${line%$'\r'}
    [[ $line == "$prefix"* && ${line#"$prefix"} =~ ^[0-9a-f]{16}\.tmp\"$ ]] && return 0
  done <"$tmp/cleanup.bat"
  return 1
}
deletes_own_file || fail "cleanup.bat does not name a file of its own run: $(cat -A "$tmp/cleanup.bat")"
! grep -qF "update.zip" "$tmp/cleanup.bat" || fail "cleanup.bat names the update archive"
# Only cleanup.bat itself is left (see below).
expect "$(ls -A "$tmp")" "cleanup.bat" "files left in the temporary folder"
# Only updater.exe speaks (Wine hands it app.exe's standard output; Windows, none): no
# catalogue of its own domain for English, the updater.exe of the archive left out, and no
# failure.
expect "$(tr -d '\r' <"$DRIVER_STDOUT")" "Updater: No translation found for 'en', using defaults.
Ignoring self-update for updater.exe. It will be updated on the next run." \
  "standard output of app.exe and updater.exe"

echo "[ SKIPPED  ] cleanup.bat waiting 3 seconds and deleting itself, under Wine: Wine's cmd" \
     "has no timeout command and does not run the line '(goto) 2>nul & del \"%~f0\"'"

echo "PASS"
