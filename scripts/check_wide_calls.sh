#!/usr/bin/env bash
# The Win32 boundary rules, checked on the sources as they are:
#   - no ANSI Win32 name outside the conversion module: no function, type,
#     message or macro ending in "A" whose twin ending in "W" the MinGW
#     headers declare (CreateFileA, MessageBoxA, LVITEMA, LVM_GETITEMTEXTA,
#     MAKEINTRESOURCEA, ...). Texts are code page 932 whatever the system's
#     ANSI code page is, so they cross with the W calls, converted by
#     common/win32/wide_text.*;
#   - no MultiByteToWideChar / WideCharToMultiByte outside that module;
#   - no CP_ACP (nor CP_THREAD_ACP) anywhere, tests included.
# Tests (tests/) may use ANSI calls where they drive windows from outside,
# as any other program may: the programs' windows answer them too. A test
# that must see texts independent of the system's code page (the locale
# runs of tests/package_road) reads them through the W messages itself.
# check_wide_calls.sh [SOURCE_DIR] exits non-zero on a breach.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

# The conversion module: the only place that converts.
module='common/win32/wide_text.h common/win32/wide_text.cpp'

# Names that end in "A" by chance and have nothing ANSI about them, although
# a "...W" name exists beside them.
allowed_names='^(DATA|LPDATA)$'

headers=${MINGW_INCLUDE:-}
if [ -z "$headers" ]; then
  for dir in /usr/share/mingw-w64/include /usr/i686-w64-mingw32/include; do
    [ -f "$dir/winuser.h" ] && { headers=$dir; break; }
  done
fi
[ -n "$headers" ] && [ -f "$headers/winuser.h" ] || {
  echo "check_wide_calls: no MinGW-w64 headers found (set MINGW_INCLUDE)" >&2
  exit 2
}

mapfile -t production < <(find common authoring applier archiver -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null |
  LC_ALL=C sort)
mapfile -t everything < <(find common authoring applier archiver tests -type f \( -name '*.h' -o -name '*.cpp' \) \
  2>/dev/null | LC_ALL=C sort)

in_module() { case " $module " in *" $1 "*) return 0 ;; esac; return 1; }

# Every production file but the conversion module; no file is exempt.
checked=()
for file in "${production[@]}"; do
  in_module "$file" || checked+=("$file")
done
# CP_ACP: every file, tests included.
no_acp=("${everything[@]}")

# Every ANSI name with a wide twin: the headers' "...W" names, turned round.
ansi_names=$(mktemp)
trap 'rm -f "$ansi_names"' EXIT
grep -rhoE '\b[A-Za-z_][A-Za-z0-9_]*[A-Za-z0-9_]W\b' "$headers" | sed 's/W$/A/' | LC_ALL=C sort -u |
  grep -Ev "$allowed_names" >"$ansi_names"

# Code without its line comments (a comment may name what it avoids), as
# FILE:LINE:TEXT.
code_of() { [ $# -gt 0 ] && awk '{ sub(/\/\/.*/, ""); print FILENAME ":" FNR ":" $0 }' "$@"; }

status=0
if [ ${#checked[@]} -gt 0 ]; then
  hits=$(code_of "${checked[@]}" | grep -wFf "$ansi_names" || true)
  if [ -n "$hits" ]; then
    echo "check_wide_calls: ANSI Win32 names outside the conversion module (use the W form through common/win32/wide_text.h):" >&2
    echo "$hits" >&2
    status=1
  fi
  hits=$(code_of "${checked[@]}" | grep -wE 'MultiByteToWideChar|WideCharToMultiByte' || true)
  if [ -n "$hits" ]; then
    echo "check_wide_calls: conversions outside common/win32/wide_text.cpp:" >&2
    echo "$hits" >&2
    status=1
  fi
fi
hits=$(code_of "${no_acp[@]}" | grep -wE 'CP_ACP|CP_THREAD_ACP' || true)
if [ -n "$hits" ]; then
  echo "check_wide_calls: the system's ANSI code page is never the texts' code page (use kDataCodePage):" >&2
  echo "$hits" >&2
  status=1
fi

if [ $status = 0 ]; then
  echo "check_wide_calls: ${#checked[@]} production files use W calls only; no CP_ACP in ${#no_acp[@]} files"
fi
exit $status
