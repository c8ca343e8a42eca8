#!/usr/bin/env bash
# The include rules of the tree, checked on the sources as they are:
#   - only */win32/, archiver/dll and archiver/sfx include <windows.h> (or any
#     other Windows header; the programs' resource scripts live in
#     */win32/resources/, since windres needs the window styles): everything
#     else is portable and builds natively;
#   - a portable folder never includes a file of a Win32 folder;
#   - no include cycle: the project's own includes form a graph without loops.
# check_includes.sh [SOURCE_DIR] checks and exits non-zero on a breach;
# --graph prints the edges ("file included-file") instead, --units the
# edges between units (a header and its source file taken as one).
set -euo pipefail
mode=check
case "${1:-}" in
  --graph) mode=graph; shift ;;
  --units) mode=units; shift ;;
esac
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

# Production code and the tests; the build trees and Git are not sources.
mapfile -t sources < <(find common authoring applier archiver tests \
  -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.rc' \) 2>/dev/null | LC_ALL=C sort)

is_win32_place() {
  case "$1" in
    */win32/* | archiver/dll/* | archiver/sfx/*) return 0 ;;
    # Tests of Windows code, and the Windows-only test helpers.
    tests/*_win32/* | tests/harness/* | tests/support/win32/* | tests/bench/* | \
      tests/archiver_dll/* | tests/archiver_sfx/* | tests/package_road/*) return 0 ;;
  esac
  return 1
}

# Edges: quoted includes resolved from the tree's root, else from the
# including file's folder.
edges() {
  local file line target
  for file in "${sources[@]}"; do
    while IFS= read -r line; do
      target=${line#*\"}
      target=${target%%\"*}
      if [ -f "$target" ]; then :
      elif [ -f "$(dirname "$file")/$target" ]; then target=$(realpath -m --relative-to=. "$(dirname "$file")/$target")
      else continue
      fi
      printf '%s %s\n' "$file" "$target"
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done
}

if [ $mode = graph ]; then
  edges
  exit 0
fi
if [ $mode = units ]; then
  edges | sed -E 's/\.(h|cpp)( |$)/\2/g' | awk '$1 != $2' | LC_ALL=C sort -u
  exit 0
fi

status=0
windows_headers='<(windows|commctrl|commdlg|cderr|shellapi|shlobj|shlwapi|objbase|winbase|winuser|wingdi|winnt|imagehlp)\.h>'
for file in "${sources[@]}"; do
  is_win32_place "$file" && continue
  if grep -Eiq "^[[:space:]]*#[[:space:]]*include[[:space:]]*$windows_headers" "$file"; then
    echo "check_includes: $file includes a Windows header but is no Win32 file" >&2
    status=1
  fi
done

graph=$(edges)
while read -r from to; do
  [ -n "$from" ] || continue
  if ! is_win32_place "$from" && is_win32_place "$to"; then
    echo "check_includes: portable $from includes the Win32 file $to" >&2
    status=1
  fi
done <<<"$graph"

# A header and its source file are one unit: x.cpp including y.h while
# y.cpp includes x.h is a loop too. tsort names the units of every loop.
units=$(printf '%s\n' "$graph" | sed -E 's/\.(h|cpp)( |$)/\2/g' | awk '$1 != $2')
if ! loops=$(printf '%s\n' "$units" | tsort 2>&1 >/dev/null); then :; fi
if [ -n "$loops" ]; then
  echo "check_includes: include cycle:" >&2
  echo "$loops" >&2
  status=1
fi

[ $status = 0 ] && echo "check_includes: ${#sources[@]} files, $(printf '%s\n' "$graph" | grep -c .) includes, no cycle, Windows headers only in Win32 folders"
exit $status
