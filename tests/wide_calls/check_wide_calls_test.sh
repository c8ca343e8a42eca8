#!/usr/bin/env bash
# scripts/check_wide_calls.sh on small trees of one file each: what it must
# refuse and what it must let pass.
set -euo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_wide_calls.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# expect refused|passed FILE LINE
expect() {
  local want=$1 file=$2 line=$3 got
  rm -rf "$work/tree"
  mkdir -p "$work/tree/$(dirname "$file")"
  printf '%s\n' "$line" >"$work/tree/$file"
  if bash "$check" "$work/tree" >"$work/out" 2>&1; then got=passed; else got=refused; fi
  if [ "$got" != "$want" ]; then
    echo "FAILED: $file: '$line' was $got, not $want:" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

expect refused authoring/win32/a.cpp 'MessageBoxA(owner, text, caption, MB_OK);'
expect refused authoring/win32/a.cpp 'LVITEMA item{};'
expect refused authoring/win32/a.cpp 'SendMessageW(list, LVM_GETITEMTEXTA, row, 0);'
expect refused authoring/win32/a.cpp 'HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(1));'
expect refused authoring/win32/a.cpp 'show = ok ? GetOpenFileNameA : nullptr;'
expect refused common/win32/a.h 'HANDLE f = CreateFileA(p, 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);'
expect refused common/a.cpp 'MultiByteToWideChar(932, 0, s, -1, w, 10);'
expect refused tests/a_win32/a.cpp 'WideCharToMultiByte(CP_ACP, 0, w, -1, s, 10, nullptr, nullptr);'
expect refused authoring/win32/a.cpp 'UINT page = CP_THREAD_ACP;'
expect passed authoring/win32/a.cpp 'MessageBoxW(owner, text, caption, MB_OK);  // not MessageBoxA: texts are cp932'
expect passed authoring/win32/a.cpp 'int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);'
expect passed tests/a_win32/a.cpp 'SendMessageA(list, LVM_GETITEMTEXTA, row, 0);'
expect passed common/win32/wide_text.cpp 'MultiByteToWideChar(kDataCodePage, MB_ERR_INVALID_CHARS, s, n, w, m);'

[ $failures = 0 ] && echo "check_wide_calls_test: every case as expected"
[ $failures = 0 ]
