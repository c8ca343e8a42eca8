#!/usr/bin/env bash
# check_no_c_library.sh OBJDUMP FILE: fails when the program imports from a C
# run-time DLL (msvcrt.dll, ucrtbase.dll, api-ms-win-crt-*), or when its
# imports cannot be read. Tarvelmond.exe calls only system DLLs: its C string
# functions are its own (applier/win32/c_strings.cpp).
set -euo pipefail
dlls=$("$1" -p "$2" | tr -d '\r' | sed -n 's/^\tDLL Name: //p')
if ! grep -qix 'kernel32.dll' <<<"$dlls"; then
  echo "no imports read from $2" >&2
  exit 1
fi
if crt=$(grep -iE '^(msvcr.*|ucrtbase|api-ms-win-crt-.*)\.dll$' <<<"$dlls"); then
  echo "$2 imports from $crt" >&2
  exit 1
fi
echo "$2 imports from" $dlls
