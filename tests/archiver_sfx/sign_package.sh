#!/usr/bin/env bash
# Signs DIR/package-unsigned.exe into DIR/package-signed.exe with a throwaway
# self-signed certificate, as an author would sign a package after making it.
set -euo pipefail
dir=$1
rm -f "$dir/package-signed.exe"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Package test signer" \
  -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null
osslsigncode sign -certs "$dir/cert.pem" -key "$dir/key.pem" -n "Package test" \
  -in "$dir/package-unsigned.exe" -out "$dir/package-signed.exe" >/dev/null
rm -f "$dir/key.pem" "$dir/cert.pem"
