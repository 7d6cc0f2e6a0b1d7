#!/usr/bin/env bash
# Makes the certificates that the update tests serve and trust, into the folder $1:
#   ca.pem/ca.key                 an authority that only the tests trust
#   server.pem/server.key         127.0.0.1 and localhost, signed by that authority
#   other-host.pem/other-host.key other.invalid, signed by that authority
#   untrusted.pem/untrusted.key   127.0.0.1, signed by nobody the tests trust
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
days=3650
# RSA: Wine's certificate chain check (the Windows build's tests) rejects about one in a hundred
# ECDSA signatures (those whose r or s is shorter than the curve's size), so newly made
# certificates would make those tests fail now and then.
newkey=(-newkey rsa:2048 -nodes)

openssl req -x509 "${newkey[@]}" -days $days -subj "/CN=Velmo Test Authority" \
  -keyout ca.key -out ca.pem \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null

leaf() {  # name subject-alt-names
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$2" > "$1.ext"
  openssl req -new "${newkey[@]}" -subj "/CN=$1" -keyout "$1.key" -out "$1.csr" 2>/dev/null
  openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days $days \
    -extfile "$1.ext" -out "$1.pem" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}
leaf server "IP:127.0.0.1,DNS:localhost"
leaf other-host "DNS:other.invalid"

openssl req -x509 "${newkey[@]}" -days $days -subj "/CN=127.0.0.1" \
  -keyout untrusted.key -out untrusted.pem -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" 2>/dev/null
