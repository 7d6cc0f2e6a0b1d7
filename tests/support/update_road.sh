# The update server of the end-to-end update tests (tests/e2e and tests/windows update_road.sh):
# the programs keep the build's update server address and the system's certificate store, so
# the tests run in private mount, network and process namespaces, where the server's host name
# means 127.0.0.1 (/etc/hosts), the system's certificate bundle holds only an authority made
# for the run, and openssl s_server answers on loopback. Source it.
#
#   update_road_enter_namespaces "$0" "$@"   # outside: checks, then runs "$0 --inside ..." there
#   update_road_server_address URL           # sets host, port, base_path (or skips the test)
#   update_road_serve ROOT ARCHIVE BUNDLE    # serves version 1.0.1 and ARCHIVE; sets server_pid
#   fail MESSAGE, expect ACTUAL WANTED WHAT, wait_until SECONDS WHAT CONDITION...
#
# The tests drive the programs with tests/support/app_driver.sh (DRIVER_STDOUT, DRIVER_STDERR).
UPDATE_ROAD_SKIP=77

# Fails with everything the programs and the server said; the caller's EXIT trap stops what
# still runs.
fail() {
  echo "FAIL: $*" >&2
  local what file
  for what in "standard output of app and updater:${DRIVER_STDOUT:-}" "standard error of app:${DRIVER_STDERR:-}" \
              "server log:${root:-}/server.log"; do
    file=${what#*:}
    [[ -n $file && -s $file ]] && { echo "--- ${what%%:*}" >&2; cat "$file" >&2; }
  done
  exit 1
}
expect() { [[ "$1" == "$2" ]] || fail "$3: expected '$2', got '$1'"; }

# wait_until SECONDS WHAT CONDITION...: polls every 50 ms, fails naming WHAT when time is up.
wait_until() {
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.05
  done
}

# Needs root for the namespaces; without it, or where they are not allowed, skips (77).
update_road_enter_namespaces() {
  local script=$1
  shift
  ((EUID == 0)) || { echo "SKIP: needs root for private mount and network namespaces"; exit $UPDATE_ROAD_SKIP; }
  local tool
  for tool in unshare mount ip openssl zip xdotool; do
    command -v $tool >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
  done
  local namespaces=(unshare --mount --net --pid --fork --mount-proc --kill-child) why
  if ! why=$("${namespaces[@]}" sh -c 'mount --bind /etc/hosts /etc/hosts && ip link set lo up' 2>&1); then
    echo "SKIP: this system does not allow private namespaces: $why"
    exit $UPDATE_ROAD_SKIP
  fi
  # The process namespace ends with the script: whatever the road left running (the cleanup
  # script, the restarted app, an updater in its error wait, the server) ends with it.
  exec "${namespaces[@]}" bash "$script" --inside "$@"
}

update_road_server_address() {
  # The tests may run in a Turkish locale, where [A-Za-z] does not mean what it says.
  local LC_ALL=C
  [[ $1 =~ ^https://([A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*)(:([0-9]+))?(/[^?#]*)?$ ]] ||
    { echo "SKIP: the build's update server '$1' is not https://NAME[:PORT][/PATH]"; exit $UPDATE_ROAD_SKIP; }
  host=${BASH_REMATCH[1]}
  port=${BASH_REMATCH[4]:-443}
  base_path=${BASH_REMATCH[5]%/}
  [[ ! $host =~ ^[0-9.]+$ ]] ||
    { echo "SKIP: the build's update server '$1' is an address, not a name"; exit $UPDATE_ROAD_SKIP; }
}

update_road_serve() {
  local root=$1 archive=$2 ca_bundle=$3
  local www="$root/www" pki="$root/pki"
  echo "== the update server: $host:$port (127.0.0.1 here), trusted through the system's store"
  ip link set lo up
  printf '127.0.0.1 localhost\n127.0.0.1 %s\n' "$host" >"$root/hosts"
  mount --bind "$root/hosts" /etc/hosts
  mkdir -p "$pki" "$www$base_path/apps/exam"
  # RSA: Wine's certificate chain check rejects about one in a hundred ECDSA signatures (those
  # whose r or s is shorter than the curve's size), which would make the Windows road flaky.
  local newkey=(-newkey rsa:2048 -nodes)
  openssl req -x509 "${newkey[@]}" -days 2 -subj "/CN=Velmo Update Road Authority" \
    -keyout "$pki/ca.key" -out "$pki/ca.pem" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req -new "${newkey[@]}" -subj "/CN=$host" -keyout "$pki/server.key" -out "$pki/server.csr" 2>/dev/null
  printf 'subjectAltName=DNS:%s\nextendedKeyUsage=serverAuth\n' "$host" >"$pki/server.ext"
  openssl x509 -req -in "$pki/server.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" -CAcreateserial \
    -days 2 -extfile "$pki/server.ext" -out "$pki/server.pem" 2>/dev/null
  [[ -d $(dirname "$ca_bundle") ]] || fail "no folder for the system's certificate bundle $ca_bundle"
  mount -t tmpfs tmpfs "$(dirname "$ca_bundle")"
  cp "$pki/ca.pem" "$ca_bundle"

  # s_server -HTTP sends each file as a whole HTTP response: status, Content-Length, body.
  _update_road_respond() {  # file body-file
    { printf 'HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n' "$(stat -c %s "$2")"; cat "$2"; } >"$1"
  }
  printf '1.0.1\n' >"$root/version.txt"
  _update_road_respond "$www$base_path/apps/exam/version.txt" "$root/version.txt"
  _update_road_respond "$www$base_path/apps/exam/app.zip" "$archive"
  (cd "$www" && exec openssl s_server -quiet -HTTP -accept "127.0.0.1:$port" \
    -cert "$pki/server.pem" -key "$pki/server.key") >"$root/server.log" 2>&1 &
  server_pid=$!
  _update_road_listening() {
    awk -v p="$(printf ':%04X' "$port")" '$2 ~ p"$" && $4 == "0A" { found = 1 } END { exit !found }' /proc/net/tcp
  }
  wait_until 5 "the update server to listen" _update_road_listening
}
