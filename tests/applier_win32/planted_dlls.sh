#!/usr/bin/env bash
# planted_dlls.sh TARVELMOND_EXE DLL: the applier under both its names, each
# in a folder of its own beside copies of DLL named as system DLLs (the
# stub's list, and those the undo once loaded from its folder: shcore,
# compstui, comctl32, uxtheme, msimg32...): Tarvelmond.exe as in a package's
# extraction folder (no description: it shows its box), 元に戻す.exe as in a
# backup folder (no list: it says everything is back). Each runs under
# WINEDEBUG=+loaddll until its box has come and is stopped after 20 s. Not
# one planted DLL may run: no DLL of its folder is loaded as native code.
# (Wine reports its own builtin DLLs found by a search of the folder, as
# "builtin" loads of the folder's files; their code is Wine's, never the
# planted file's. It finds those for the static imports and what their
# DllMain loads, before the program's first instruction; on Windows those
# are KnownDLLs, served from System32 whatever the folder holds.)
# The program imports only such DLLs; comdlg32 and shell32, which bring
# others of their own, are loaded at need from System32.
set -euo pipefail
exe=$(realpath "$1")
dll=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(dirname "$exe")/planted_applier
names="version dwmapi uxtheme cryptbase msimg32 shcore propsys profapi userenv winmm wtsapi32 cryptsp sspicli
       dbghelp winhttp iphlpapi secur32 netapi32 mpr textshaping windows.storage compstui comctl32 comdlg32
       shell32 shlwapi ole32 oleaut32 winspool.drv imm32 advapi32 gdi32 user32"
status=0
imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
if [ "$imports" != "ADVAPI32.DLL COMCTL32.DLL GDI32.DLL KERNEL32.DLL USER32.DLL " ]; then
  echo "the applier imports $imports" >&2
  status=1
fi
for program in Tarvelmond.exe 元に戻す.exe; do
  dir=$work/${program%.exe}
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$exe" "$dir/$program"
  for name in $names; do
    case $name in *.*) cp "$dll" "$dir/$name" ;; *) cp "$dll" "$dir/$name.dll" ;; esac
  done
  log=$dir/loaddll.txt
  WINE_RUN_TIMEOUT=20 WINEDEBUG=+loaddll "$here/../../scripts/wine-run.sh" "$dir/$program" >"$log" 2>&1 || true
  loads=$(grep -c 'Loaded' "$log" || true)
  [ "$loads" -gt 0 ] || { echo "$program: no loads recorded: is +loaddll on?" >&2; cat "$log" >&2; exit 1; }
  grep -q 'Loaded.*\(USER32\|user32\)' "$log" || { echo "$program: did not start" >&2; exit 1; }
  if grep -a 'Loaded' "$log" | grep -aF 'planted_applier' | grep -aiv "\\.exe\"" | grep -a ': native'; then
    echo "$program: a DLL planted beside it was loaded" >&2
    status=1
  else
    echo "$program: $loads loads, none from its folder"
  fi
done
exit $status
