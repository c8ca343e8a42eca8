#!/usr/bin/env bash
# A package that knows the versions it replaces, made by the native
# tarvelmond-build with --old and run under Wine on a user's machine:
#   versions_road.sh PACKAGE_ROAD_TESTS NATIVE_BUILD
# The project has one item of two pairs, 表計算.dll and ソート.cfg (both
# names end a character in the byte 0x5C); the old folder holds version 1.0
# of 表計算.dll. RunVersionedPackage.* in package_road_tests.exe sets up the
# user's drives, runs the package three times in one prefix and checks the
# rows, the answers and the files (see package_road_test.cpp).
set -euo pipefail
usage="usage: versions_road.sh PACKAGE_ROAD_TESTS NATIVE_BUILD"
exe=$(realpath "${1:?$usage}")
native=${2:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
source "$source_tree/scripts/lib/wine-env.sh"
fail() { echo "versions_road: $*" >&2; exit 1; }
tool=$native/bin/tarvelmond-build
[ -x "$tool" ] || fail "no $tool: build the native tree first (scripts/test.sh does)"

build=$(dirname "$exe")
while [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
wine_env_init "$build"
bin=$build/bin
work=$(dirname "$exe")/versions
rm -rf "$work"
mkdir -p "$work/start/new" "$work/old/1.0" "$work/out"

# Host names are UTF-8 (the program's CP932 names converted); the project
# is code page 932. Version 2.0's files, and the 1.0 of 表計算.dll the author keeps: the
# same size as the unknown file the test puts on c:, so both are hashed.
cp932() { iconv -f UTF-8 -t CP932; }
new=$work/start/new
lib=表計算.dll
sorter=ソート.cfg
printf 'TABLE LIBRARY 2.0 -- the new one' >"$new/$lib"
printf '[sort]\r\norder=2\r\n' >"$new/$sorter"
printf 'TABLE LIBRARY 1.0 (old)' >"$work/old/1.0/$lib"
{
  printf '2\n'
  for name in 表計算.dll ソート.cfg; do
    file=$new/$name
    printf '%s w:\\start\\new %s %s \n' "$name" "$(stat -c %s "$file")" "$(date -u -r "$file" '+%Y/%m/%d %H:%M')"
  done
  printf '%s\n' 'TIT=表計算の更新' 'CM1=版を確かめて置き換えます。' 'CM2=' 'CRA=開発班' \
    'NAM=表とソートの更新' 'MOT=表計算.dll' 'NEW=表計算.dll' 'FEND' 'MOT=ソート.cfg' 'NEW=ソート.cfg' 'FEND' 'NEND'
} | sed 's/$/\r/' | cp932 >"$work/start/project.ini"

printf '\n--- tarvelmond-build --old (native)\n'
"$tool" "$work/start/project.ini" --drive "w=$work" --old "$work/old/1.0" --applier "$bin/Tarvelmond.exe" \
  --stub "$bin/sfxstub.exe" -o "$work/out/package.exe"
# The package knows the old version: one OLD line after 表計算.dll's NEW line.
7z e -so "$work/out/package.exe" .lzh >"$work/payload.lzh"
7z e -so "$work/payload.lzh" Tarvelmond.ver | tr -d '\r' >"$work/version-list.txt"
cat "$work/version-list.txt"
[ "$(grep -c '^OLD ' "$work/version-list.txt")" = 1 ] || fail "the version list does not hold one known old version"

export ROAD_OUT ROAD_NEW ROAD_OLD
ROAD_OUT=$(wine_env_dos_path "$work/out")
ROAD_NEW=$(wine_env_dos_path "$new")
ROAD_OLD=$(wine_env_dos_path "$work/old/1.0")
printf '\n--- the package on a user'"'"'s machine (Wine, fresh prefix)\n'
"$source_tree/scripts/wine-run.sh" "$exe" --gtest_filter='RunVersionedPackage.*'
