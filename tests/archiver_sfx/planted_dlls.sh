#!/usr/bin/env bash
# planted_dlls.sh DIR DLL: DIR holds package.exe (made by sfx_tests); DLL is
# copied beside it under the names of system DLLs that Windows does not
# protect as KnownDLLs, then the package runs under WINEDEBUG=+loaddll. Not
# one DLL may be loaded from DIR.
set -euo pipefail
dir=$(realpath "$1")
dll=$2
here=$(cd "$(dirname "$0")" && pwd)
names="ole32 version dwmapi uxtheme cryptbase msimg32 shcore propsys profapi userenv winmm wtsapi32 cryptsp sspicli
       dbghelp winhttp iphlpapi secur32 netapi32 mpr textshaping windows.storage"
for name in $names; do cp "$dll" "$dir/$name.dll"; done
[ -f "$dir/package.exe" ] || { echo "no package in $dir" >&2; exit 1; }
log=$dir/loaddll.txt
WINEDEBUG=+loaddll "$here/../../scripts/wine-run.sh" "$dir/package.exe" >"$log" 2>&1 || true
loads=$(grep -c 'Loaded' "$log" || true)
[ "$loads" -gt 0 ] || { echo "no loads recorded: is +loaddll on?" >&2; cat "$log" >&2; exit 1; }
if grep -i 'Loaded' "$log" | grep -i "$(basename "$dir")\\\\[^\\\\]*\\.dll"; then
  echo "a DLL planted beside the package was loaded" >&2
  exit 1
fi
echo "$loads loads, none from beside the package"
grep -i 'Loaded' "$log" | sed 's/^[^L]*//' | sort -u | head -40
