#!/usr/bin/env bash
# The shipped binaries' sizes and the imports scanners score as suspicious:
#
#   scripts/bench_sizes.sh [BIN_DIR]    (default: $BUILD_ROOT/win32/bin, or build/win32/bin)
#
# For each of SetTarvelmond.exe, Tarvelmond.exe, UNLHA32.DLL, sfxstub.exe and
# tarvelmond-build.exe: its size, its limit where it has one, and which of
# SuspendThread, GetThreadContext, SetThreadContext and VirtualProtect it
# imports (what a thread library such as winpthreads brings; goal: none, in
# every binary). Goals: UNLHA32.DLL <= 160 KiB; Tarvelmond.exe <= 48 KiB.
# Exits non-zero when a goal is missed or a binary is missing (the ctest
# shipped_binaries runs it on the build tree).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${BUILD_ROOT:-$here/../build}
bin=${1:-$root/win32/bin}
objdump=i686-w64-mingw32-objdump
suspicious=(SuspendThread GetThreadContext SetThreadContext VirtualProtect)
declare -A limit=([UNLHA32.DLL]=163840 [Tarvelmond.exe]=49152)

status=0
printf '| %-20s | %9s | %9s | %-56s |\n' binary bytes limit "suspicious imports"
printf '|%s|%s|%s|%s|\n' ---------------------- ----------: ----------: ----------------------------------------------------------
for name in SetTarvelmond.exe Tarvelmond.exe UNLHA32.DLL sfxstub.exe tarvelmond-build.exe; do
  file=$bin/$name
  if [ ! -f "$file" ]; then
    echo "bench_sizes: $file is missing" >&2
    status=1
    continue
  fi
  bytes=$(stat -c %s "$file")
  # The import table's names: "hint name" lines under each "DLL Name".
  imports=$("$objdump" -p "$file" | tr -d '\r' | awk '/^\tDLL Name:/ {dll=1; next} dll && NF == 3 && $1 ~ /^[0-9a-f]+$/ {print $3}')
  found=()
  for function in "${suspicious[@]}"; do
    grep -qx "$function" <<<"$imports" && found+=("$function")
  done
  max=${limit[$name]:-}
  printf '| %-20s | %9s | %9s | %-56s |\n' "$name" "$bytes" "${max:--}" "${found[*]:-none}"
  if [ -n "$max" ] && [ "$bytes" -gt "$max" ]; then
    echo "bench_sizes: $name is $bytes bytes, over its $max (goal NOT met)" >&2
    status=1
  fi
  if [ ${#found[@]} -gt 0 ]; then
    echo "bench_sizes: $name imports ${found[*]} (goal: none; NOT met)" >&2
    status=1
  fi
done
[ $status = 0 ] && echo "goals: no suspicious import in any binary, UNLHA32.DLL <= 163840 bytes, Tarvelmond.exe <= 49152: met"
exit $status
