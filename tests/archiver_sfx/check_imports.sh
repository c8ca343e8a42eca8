#!/usr/bin/env bash
# The stub imports KERNEL32 alone: a static import of any other DLL (and what
# that DLL pulls in) would be loaded before the stub's first instruction,
# searched for beside the package first for every DLL that is not a KnownDLL.
set -euo pipefail
stub=$1
imports=$(i686-w64-mingw32-objdump -p "$stub" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$imports" ] || { echo "no imports found in $stub" >&2; exit 1; }
status=0
for dll in $imports; do
  if [ "$dll" = kernel32.dll ]; then echo "ok: $dll"; else echo "imported: $dll" >&2; status=1; fi
done
# SetDefaultDllDirectories is missing on Windows 7 without KB2533623: it is
# looked up, never imported, or the package would not start there at all.
if i686-w64-mingw32-objdump -p "$stub" | grep -q 'SetDefaultDllDirectories'; then
  echo "SetDefaultDllDirectories is imported" >&2
  status=1
fi
exit $status
