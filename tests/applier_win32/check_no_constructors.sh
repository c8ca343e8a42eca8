#!/usr/bin/env bash
# check_no_constructors.sh OBJDUMP ARCHIVE...: fails when an object of the
# archives Tarvelmond.exe links has a static constructor (a non-empty .ctors
# section). The program starts without the C run-time library's start-up
# (applier/win32/main.cpp), so no constructor of a global object ever runs:
# every global must be constant-initialized, all zero at start (T x{};),
# and a dynamic initializer would be dead code that still takes its bytes.
set -euo pipefail
objdump=$1
shift
found=$(for archive in "$@"; do
  "$objdump" -h "$archive" | awk -v archive="$(basename "$archive")" '
    / file format / {object = $1; sub(/:$/, "", object)}
    $2 ~ /^\.ctors/ && $3 !~ /^0+$/ {print archive "(" object ")"}'
done)
if [ -n "$found" ]; then
  echo "static constructors, which never run in Tarvelmond.exe, in:" >&2
  echo "$found" >&2
  exit 1
fi
echo "no static constructor in $# archives"
