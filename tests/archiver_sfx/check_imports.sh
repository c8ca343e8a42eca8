#!/usr/bin/env bash
# The stub may import only DLLs of the system's KnownDLLs list, which the
# loader never looks for beside the program: a DLL planted next to a
# downloaded package is then never loaded.
set -euo pipefail
stub=$1
known=" advapi32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll shell32.dll user32.dll "
imports=$(i686-w64-mingw32-objdump -p "$stub" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$imports" ] || { echo "no imports found in $stub" >&2; exit 1; }
status=0
for dll in $imports; do
  case "$known" in
    *" $dll "*) echo "ok: $dll" ;;
    *) echo "not a KnownDLL: $dll" >&2; status=1 ;;
  esac
done
exit $status
