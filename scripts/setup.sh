#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, once.
# Safe to run again: it only installs what is missing.
set -euo pipefail

need_amd64=(cmake ninja-build g++ libgtest-dev googletest
            g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
            wine wine64 fonts-wine xvfb xauth x11-utils imagemagick fonts-ipafont
            lhasa p7zip-full unzip locales clang libclang-rt-14-dev)
need_i386=(wine32:i386)
need_amd64+=(osslsigncode openssl)  # the self-extractor test signs a package

missing=()
for p in "${need_amd64[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
have_i386=1
dpkg --print-foreign-architectures | grep -qx i386 || have_i386=0
for p in "${need_i386[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root:" >&2
  echo "  dpkg --add-architecture i386 && apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
[ $have_i386 = 1 ] || dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
