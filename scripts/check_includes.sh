#!/usr/bin/env bash
# The include rules of the tree, checked on the sources as they are:
#   - only */win32/, archiver/dll and archiver/sfx include <windows.h> (or any
#     other Windows header; the programs' resource scripts live in
#     */win32/resources/, since windres needs the window styles): everything
#     else is portable and builds natively;
#   - a portable folder never includes a file of a Win32 folder;
#   - a portable core (*/core, archiver/lzh, common outside win32) links no
#     Win32 library: neither a system one nor a target of a Win32 folder;
#   - no include cycle: the project's own includes form a graph without loops.
# check_includes.sh [SOURCE_DIR] checks and exits non-zero on a breach;
# --graph [FOLDER [SOURCE_DIR]] prints, for every file of FOLDER (the whole
# tree without one), the project files it includes: "file -> a.h b.h";
# --units [SOURCE_DIR] the edges between units (a header and its source file
# taken as one).
set -euo pipefail
mode=check
folder=
case "${1:-}" in
  --graph)
    mode=graph; shift
    if [ $# -gt 0 ]; then folder=${1%/}; shift; fi
    ;;
  --units) mode=units; shift ;;
esac
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"
if [ -n "$folder" ] && [ ! -d "$folder" ]; then
  echo "check_includes: no folder $folder in $root" >&2
  exit 2
fi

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
  graph=$(edges)
  for file in "${sources[@]}"; do
    [ -z "$folder" ] || [[ $file == "$folder"/* ]] || continue
    printf '%s ->%s\n' "$file" "$(printf '%s\n' "$graph" | awk -v f="$file" '$1 == f { printf " %s", $2 }')"
  done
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

# Link rule. The calls are read from the CMake files as written (comments
# dropped, one call may span lines); a library is Win32 when a Win32 folder's
# CMake file makes it or when it is a Windows system library.
cmake_calls() {  # FILE COMMAND: the arguments of every call, one call a line
  sed -e 's/#.*$//' "$1" | tr '\n' ' ' |
    grep -oiE "(^|[^a-z_])$2[[:space:]]*\([^)]*\)" |
    sed -E "s/^[^a-z_]?$2[[:space:]]*\(//I; s/\)$//; s/[[:space:]]+/ /g; s/^ //; s/ $//" || true
}
mapfile -t cmake_files < <(find common authoring applier archiver -name CMakeLists.txt | LC_ALL=C sort)
win32_targets=" "
for file in "${cmake_files[@]}"; do
  is_win32_place "$file" || continue
  while read -r target _; do
    [ -n "$target" ] && win32_targets+="$target "
  done < <(cmake_calls "$file" add_library; cmake_calls "$file" add_executable)
done
windows_libraries=' kernel32 user32 gdi32 comctl32 comdlg32 shell32 shlwapi advapi32 ole32 oleaut32 uuid imagehlp version winmm ws2_32 ntdll crypt32 bcrypt '
for file in "${cmake_files[@]}"; do
  case "$file" in
    */core/CMakeLists.txt | archiver/lzh/CMakeLists.txt | common/CMakeLists.txt) ;;
    *) continue ;;
  esac
  while read -r target libraries; do
    [ -n "$target" ] || continue
    for library in $libraries; do
      case "$library" in PUBLIC | PRIVATE | INTERFACE) continue ;; esac
      name=$(printf '%s' "${library#-l}" | tr 'A-Z' 'a-z'); name=${name%.lib}
      if [[ $win32_targets == *" $library "* || $windows_libraries == *" $name "* ]]; then
        echo "check_includes: portable $target ($file) links the Win32 library $library" >&2
        status=1
      fi
    done
  done < <(cmake_calls "$file" target_link_libraries)
done

[ $status = 0 ] && echo "check_includes: ${#sources[@]} files, $(printf '%s\n' "$graph" | grep -c .) includes, no cycle, Windows headers only in Win32 folders, no Win32 library in a portable core"
exit $status
