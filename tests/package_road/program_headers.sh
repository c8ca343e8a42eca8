#!/usr/bin/env bash
# The shipped binaries' PE headers: Windows Vista (subsystem 6.0) or later,
# and every program terminal-server aware.
#   program_headers.sh OBJDUMP SetTarvelmond.exe Tarvelmond.exe sfxstub.exe -- UNLHA32.DLL
set -euo pipefail
objdump=$1
shift
status=0
library=0
for file in "$@"; do
  [ "$file" = -- ] && { library=1; continue; }
  headers=$("$objdump" -p "$file")
  name=$(basename "$file")
  grep -qP '^MajorSubsystemVersion\t6$' <<<"$headers" || { echo "$name: subsystem major version is not 6" >&2; status=1; }
  grep -qP '^MinorSubsystemVersion\t0$' <<<"$headers" || { echo "$name: subsystem minor version is not 0" >&2; status=1; }
  if [ $library = 0 ]; then
    grep -q 'TERMINAL_SERVICE_AWARE' <<<"$headers" || { echo "$name: not terminal-server aware" >&2; status=1; }
  fi
  [ $status = 0 ] && echo "$name: subsystem 6.0$([ $library = 0 ] && echo ', terminal-server aware')"
done
exit $status
