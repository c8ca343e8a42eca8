#!/usr/bin/env bash
# A package that carries deltas in place of its new files, made by the
# native tarvelmond-build with --old and --delta and run under Wine:
#   deltas_road.sh PACKAGE_ROAD_TESTS NATIVE_BUILD
# The project has one item of three pairs, all named with characters whose
# trail byte is 0x5C (表, ソ, 能, 予), in folders named so too: 表示能.dll and
# ソート表.dat, a few hundred KB each, whose version 1.0 the old folder holds
# (the new files are it with small edits), and 予定表.txt, of which no old
# version is known and which goes in whole. Here the package is checked from
# outside (lha, 7z, our own lister); RunDeltaPackage.* in
# package_road_tests.exe runs it on a user's drives, each test in a fresh
# prefix (see package_road_test.cpp).
set -euo pipefail
usage="usage: deltas_road.sh PACKAGE_ROAD_TESTS NATIVE_BUILD"
exe=$(realpath "${1:?$usage}")
native=${2:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
source "$source_tree/scripts/lib/wine-env.sh"
fail() { echo "deltas_road: $*" >&2; exit 1; }
tool=$native/bin/tarvelmond-build
entries=$native/tests/cli/package_entries
[ -x "$tool" ] && [ -x "$entries" ] || fail "no $tool or $entries: build the native tree first (scripts/test.sh does)"

build=$(dirname "$exe")
while [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
wine_env_init "$build"
bin=$build/bin
work=$(dirname "$exe")/deltas
rm -rf "$work"
# Host names are UTF-8 (the program's CP932 names converted).
new=$work/start/新版表
old=$work/old/1.0
mkdir -p "$new" "$old/予定表" "$old/ソフト表" "$work/out"
cp932() { iconv -f UTF-8 -t CP932; }

# Bytes of some size that do not compress, the same on every run.
bytes() { head -c "$2" < <(openssl enc -aes-128-ctr -nosalt -K "$1" -iv 0 </dev/zero 2>/dev/null); }
# A later build of FILE: a few bytes changed here and there, a run inserted
# and one cut out.
edit() {
  local file=$1 size at
  size=$(stat -c %s "$file")
  for at in 1000 50000 120001 170003 $((size - 10)); do
    printf '\x5c\xe8' | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
  done
  { head -c 80000 "$file"; printf 'a new function of the new build, ソフト 2.0'; head -c 140000 "$file" |
    tail -c 60000; tail -c +140778 "$file"; } >"$file.new"
  mv "$file.new" "$file"
}
lib=表示能.dll
sorter=ソート表.dat
plan=予定表.txt
bytes 5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c5c 300000 >"$old/予定表/$lib"
bytes 0123456789abcdef0123456789abcdef 200000 >"$old/ソフト表/$sorter"
cp "$old/予定表/$lib" "$new/$lib"
cp "$old/ソフト表/$sorter" "$new/$sorter"
edit "$new/$lib"
edit "$new/$sorter"
for i in $(seq 1 3000); do printf '%d 月の予定表: 表計算とソート\r\n' "$i"; done | cp932 >"$new/$plan"
# Times of their own, to the 100 ns (the entries carry Windows times): the
# rebuilt files must take these, not the project's nor the old files'.
touch -d '2026-05-06 07:08:09.1234567 UTC' "$new/$lib"
touch -d '2026-05-07 08:09:10.7654321 UTC' "$new/$sorter"
touch -d '2026-05-08 09:10:11.5 UTC' "$new/$plan"
touch -d '2020-01-01 00:00:00 UTC' "$old/予定表/$lib" "$old/ソフト表/$sorter"
{
  printf '3\n'
  for name in "$lib" "$sorter" "$plan"; do
    file=$new/$name
    printf '%s w:\\start\\新版表 %s %s \n' "$name" "$(stat -c %s "$file")" "$(date -u -r "$file" '+%Y/%m/%d %H:%M')"
  done
  printf '%s\n' 'TIT=表示能の更新' 'CM1=差分で置き換えます。' 'CM2=' 'CRA=開発班' 'NAM=表示能とソート表の更新' \
    "MOT=$lib" "NEW=$lib" 'FEND' "MOT=$sorter" "NEW=$sorter" 'FEND' "MOT=$plan" "NEW=$plan" 'FEND' 'NEND'
} | sed 's/$/\r/' | cp932 >"$work/start/project.ini"
touch -d '2025-01-01 00:00:00 UTC' "$work/start/project.ini"

printf '\n--- tarvelmond-build --old --delta (native)\n'
package=$work/out/package.exe
"$tool" "$work/start/project.ini" --drive "w=$work" --old "$old" --delta --applier "$bin/Tarvelmond.exe" \
  --stub "$bin/sfxstub.exe" -o "$package"

printf '\n--- the package from outside\n'
mkdir -p "$work/files"
"$entries" "$package" --extract "$work/files" >"$work/entries.list"
names=$(cut -f1 "$work/entries.list" | iconv -f CP932 -t UTF-8 | tr '\n' ' ')
echo "$names"
# Deltas in place of the two new files of known old versions, the whole
# new file of the third.
[ "$names" = "$plan Tarvelmond.exe Tarvelmond.txt Tarvelmond.ver ~d0000000.dlt ~d0000100.dlt \$ " ] ||
  fail "the package holds: $names"
tr -d '\r' <"$work/files/Tarvelmond.ver" | iconv -f CP932 -t UTF-8 >"$work/version-list.txt"
cat "$work/version-list.txt"
[ "$(grep -c '^OLD .* ~d0000[01]00\.dlt$' "$work/version-list.txt")" = 2 ] || fail "the version list does not name both deltas"
# Each delta entry carries its new file's time (field 11, a FILETIME).
filetime() {
  local seconds nanoseconds
  read -r seconds nanoseconds < <(stat -c '%Y %y' "$1" | sed -E 's/^([0-9]+) .*\.([0-9]+) .*/\1 \2/')
  echo $(((seconds + 11644473600) * 10000000 + 10#$nanoseconds / 100))
}
for pair in "$plan" "~d0000000.dlt:$lib" "~d0000100.dlt:$sorter"; do
  entry=${pair%%:*} from=${pair#*:}
  time=$(iconv -f CP932 -t UTF-8 "$work/entries.list" | awk -F '\t' -v name="$entry" '$1 == name { print $11 }')
  [ "$time" = "$(filetime "$new/$from")" ] || fail "$entry: timed $time, not as $from ($(filetime "$new/$from"))"
done
# Far smaller than the files it replaces: their differences, compressed.
whole=$(($(stat -c %s "$new/$lib") + $(stat -c %s "$new/$sorter")))
deltas=$(awk -F '\t' '$1 ~ /\.dlt$/ { sum += $3 } END { print sum }' "$work/entries.list")
echo "deltas stored in $deltas bytes for $whole bytes of new files"
[ "$deltas" -lt $((whole / 50)) ] || fail "the deltas take $deltas bytes for $whole bytes of new files"
# As an outside reader lists it: the two deltas with their new files' times
# (to the second), neither new file.
listed=$(TZ=UTC 7z l -tlzh "$package" | awk '$NF ~ /\.(dlt|dll|dat)$/ { print $1, $2, $NF }')
expected="$(date -u -r "$new/$lib" '+%F %T') ~d0000000.dlt
$(date -u -r "$new/$sorter" '+%F %T') ~d0000100.dlt"
[ "$listed" = "$expected" ] || fail "7z l lists: $listed"
# Outside readers test every entry of it.
tested=$(lha t "$package" | tr '\r' '\n' | grep -c 'Tested' || true)
[ "$tested" = 7 ] || fail "lha t tested $tested entries, not 7"
7z t -tlzh "$package" >"$work/7z.txt" || { cat "$work/7z.txt"; fail "7z t refused it"; }
grep -q '^Everything is Ok' "$work/7z.txt" || fail "7z t did not pass"
# Nothing outside the project at run time: the programs the package starts
# import only system DLLs.
for program in "$bin/sfxstub.exe" "$bin/Tarvelmond.exe"; do
  imports=$(objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
  echo "$(basename "$program") imports: $imports"
  for dll in $imports; do
    case $dll in
      kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | comdlg32.dll | shell32.dll | advapi32.dll | ole32.dll | \
        shlwapi.dll | version.dll | msvcrt.dll) ;;
      *) fail "$(basename "$program") needs $dll" ;;
    esac
  done
done

export ROAD_OUT ROAD_NEW ROAD_OLD
ROAD_OUT=$(wine_env_dos_path "$work/out")
ROAD_NEW=$(wine_env_dos_path "$new")
ROAD_OLD=$(wine_env_dos_path "$old")
for run in RebuildsEveryFileAsTheNewOneAndTheUndoBringsTheOldOnesBack RebuildsSilentlyAndTheSilentUndoBringsTheOldOnesBack \
  AnUnknownVersionOfAPairOfDeltasOnlyChangesNothingAndSaysWhy; do
  printf '\n--- the package on a user'"'"'s machine (Wine, fresh prefix): %s\n' "$run"
  "$source_tree/scripts/wine-run.sh" "$exe" --gtest_filter="RunDeltaPackage.$run"
done
