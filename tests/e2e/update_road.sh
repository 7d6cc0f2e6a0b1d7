#!/usr/bin/env bash
# The road of one update, with the real programs: app as built asks its update server for the
# version file, is offered 1.0.1, the user answers Yes, app downloads the archive into
# $TMPDIR/update.zip and hands over to updater; updater unpacks the archive over a copy of the
# program folder, deletes it, starts the new app (here a small script that records how it was
# started) and leaves a cleanup script that removes itself.
#
# app keeps the build's update server address and the system's certificate store, and nothing
# in it is switched off for the test. So the test runs in private mount, network and process
# namespaces, where the server's host name means 127.0.0.1 (/etc/hosts), the system's store
# holds only an authority made for this run, and openssl s_server answers on loopback. That
# needs root; without it, or where namespaces are not allowed, the test is skipped (77).
#
#   update_road.sh PROGRAM_DIR SOURCE_DIR UPDATE_SERVER    (run it under xvfb-run)
set -euo pipefail
source "$(dirname "$0")/../support/update_road.sh"
[[ "${1:-}" == --inside ]] || update_road_enter_namespaces "$0" "$@"
shift

program_dir=${1:?program folder}
source_dir=${2:?source folder}
server=${3:?update server address}
source "$source_dir/tests/support/app_driver.sh"
update_road_server_address "$server"
ca_bundle=$(curl-config --ca 2>/dev/null || true)
ca_bundle=${ca_bundle:-/etc/ssl/certs/ca-certificates.crt}

# Blanks in the program and temporary folders: every path must reach updater as one argument.
# Without symbolic links, as the programs see their paths.
root=$(cd "$(mktemp -d /tmp/velmo-update-road.XXXXXX)" && pwd -P)
program="$root/program dir"
tmp="$root/tmp dir"
work="$root/work"
marker="$root/started"
server_pid=

# By process id only; in this private process namespace every process is one of the test's.
stop_leftovers() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null
  local p cmd
  for p in /proc/[0-9]*; do
    cmd=$({ tr '\0' ' ' <"$p/cmdline"; } 2>/dev/null) || continue
    if [[ $cmd == "/bin/sh $tmp/cleanup.sh " || $cmd == "$program/updater "* ]]; then
      kill -KILL "${p#/proc/}" 2>/dev/null || true
    fi
  done
}
trap 'set +e; driver_cleanup; stop_leftovers; rm -rf "$root"' EXIT

# An app that stops on the road shows where: the welcome window, or one of its error boxes.
app_off_road() {
  local title
  for title in "Velmo Quiz Tool" "Update Error" "Error"; do
    ! driver_has_window "$title" || fail "app showed the \"$title\" window instead of $1"
  done
}
offered() {
  kill -0 "$DRIVER_PID" 2>/dev/null || fail "app ended without offering the update"
  app_off_road "offering the update"
  driver_has_window "Update Available"
}
app_ended() { app_off_road "ending after the download"; ! kill -0 "$DRIVER_PID" 2>/dev/null; }

echo "== a copy of the program folder, and the new version's archive"
mkdir -p "$tmp" "$work" "$root/stage/data/nested"
cp -a "$program_dir" "$program"
cat >"$root/stage/app" <<EOF
#!/bin/sh
# The new version of app: records how it was started.
printf '%s\n' "\$0" "\$#" "\$(pwd -P)" "\${TMPDIR-}" >$(printf %q "$marker.new")
mv $(printf %q "$marker.new") $(printf %q "$marker")
EOF
chmod 755 "$root/stage/app"
printf 'Notes of version 1.0.1\n' >"$root/stage/data/nested/readme.txt"
(cd "$root/stage" && zip -q -r "$root/update.zip" app data)

update_road_serve "$root" "$root/update.zip" "$ca_bundle"

echo "== app: offered 1.0.1, Yes"
driver_start "$program/app" "$work" LANG=C LC_ALL= TMPDIR="$tmp"
wait_until 10 'the "Update Available" box' offered
driver_wait_window "Update Available"
driver_key "$DRIVER_WINDOW" Return
wait_until 10 "app to end after the download" app_ended
driver_wait_exit
expect "$DRIVER_STATUS" 0 "app's exit status after the hand-over"
# updater waits 2 seconds before it opens the archive: the download is still there whole, and
# updater can be seen with the command line and working directory that app gave it.
[[ -f "$tmp/update.zip" ]] || fail "app left no update.zip in its temporary folder"
cmp -s "$tmp/update.zip" "$root/update.zip" || fail "update.zip differs from the archive served"
updater_pid=
find_updater() {
  local p
  for p in /proc/[0-9]*; do
    [[ $(readlink "$p/exe" 2>/dev/null) == "$program/updater" ]] && { updater_pid=${p#/proc/}; return 0; }
  done
  return 1
}
wait_until 2 "the updater to run" find_updater
mapfile -d '' -t updater_args <"/proc/$updater_pid/cmdline"
expect "$(printf '[%s]' "${updater_args[@]}")" \
  "[$program/updater][$tmp/update.zip][$program][$program/app][en]" "updater's command line"
expect "$(readlink "/proc/$updater_pid/cwd")" "$work" "updater's working directory"
expect "$(ls "/proc/$updater_pid/fd" | sort -n | tr '\n' ' ')" "0 1 2 " "updater's open descriptors"

echo "== updater: unpacks, starts the new app, leaves a cleanup script that removes itself"
deadline=$((SECONDS + 15))
script_seen=
until [[ -e "$marker" && -n $script_seen && ! -e "$tmp/cleanup.sh" ]]; do
  if [[ -z $script_seen ]] && cp "$tmp/cleanup.sh" "$root/cleanup.seen" 2>/dev/null; then
    script_seen=1
  fi
  ! grep -q '^Updater failed: ' "$DRIVER_STDOUT" || fail "the updater reported a failure"
  if ((SECONDS >= deadline)); then
    [[ -e "$marker" ]] || fail "the new app was not started"
    [[ -n $script_seen ]] || fail "no cleanup script appeared in the temporary folder"
    fail "the cleanup script did not remove itself"
  fi
  sleep 0.05
done

mapfile -t started <"$marker"
expect "${started[0]}" "$program/app" "program the updater started"
expect "${started[1]}" 0 "number of arguments of the new app"
expect "${started[2]}" "$work" "working directory of the new app"
expect "${started[3]}" "$tmp" "TMPDIR of the new app"

[[ ! -e "$tmp/update.zip" ]] || fail "the update archive was not deleted"
cmp -s "$program/app" "$root/stage/app" || fail "app in the program folder is not the new one"
cmp -s "$program/data/nested/readme.txt" "$root/stage/data/nested/readme.txt" ||
  fail "data/nested/readme.txt was not unpacked"
cmp -s "$program/updater" "$program_dir/updater" || fail "updater was changed, though not in the archive"
[[ -f "$program/locale/tr/LC_MESSAGES/velmora.mo" ]] || fail "a file not in the archive went missing"

expect "$(head -n 1 "$root/cleanup.seen")" "#!/bin/sh" "first line of the cleanup script"
grep -qF "Cleaning up update files..." "$root/cleanup.seen" || fail "the cleanup script has no message line"
# It deletes a file of its own run, never the archive, which the new app may be downloading again.
grep -qE "^rm -f -- '$tmp/velmo-cleanup-[0-9a-f]{16}\.tmp'\$" "$root/cleanup.seen" ||
  fail "the cleanup script does not name a file of its own run"
! grep -qF "update.zip" "$root/cleanup.seen" || fail "the cleanup script names the update archive"
leftovers=$(ls -A "$tmp")
expect "$leftovers" "" "files left in the temporary folder"

# Only the updater speaks: no catalogue of its own domain for English, and no failure.
expect "$(cat "$DRIVER_STDOUT")" "Updater: No translation found for 'en', using defaults." \
  "standard output of app and updater"

echo "PASS"
