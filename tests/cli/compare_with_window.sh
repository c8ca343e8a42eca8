#!/usr/bin/env bash
# tarvelmond-build beside the window, for the example project:
#   compare_with_window.sh PACKAGE_ROAD_TESTS NATIVE_BUILD
# 1. ALL作成 in SetTarvelmond.exe under Wine makes the package (as
#    tests/package_road does, the author's temporary folder c:\author-temp\);
# 2. the native tarvelmond-build makes it from the same start folder with the
#    same temporary folder: the same entries in the same order, each with the
#    same name, method, sizes, CRC and attributes; the listed files and
#    Tarvelmond.exe with the very same stored bytes (header and data, times
#    included); Tarvelmond.txt and "$" with the same bytes, timed by the
#    project file where the window's carry the time it wrote them; the same
#    stub before the archive (but the PE checksum, which covers those times);
# 3. the Windows build, tarvelmond-build.exe under Wine, makes the very same
#    bytes as the native one from the same inputs, replaces an older file at
#    -o's path whole, and refuses a path in no folder with one line;
# 4. tarvelmond-build.exe never runs an osslsigncode.exe planted beside it
#    or in the current folder;
# 5. a package the native program signed runs on a user's machine (a fresh
#    prefix): the item's old files are replaced, nothing is left behind.
set -euo pipefail
exe=$(realpath "${1:?usage: compare_with_window.sh PACKAGE_ROAD_TESTS NATIVE_BUILD}")
native=${2:?usage: compare_with_window.sh PACKAGE_ROAD_TESTS NATIVE_BUILD}
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
source "$source_tree/scripts/lib/wine-env.sh"
source "$here/file_time.sh"
export LC_ALL=C

fail() { echo "compare_with_window: $*" >&2; exit 1; }
step() { printf '\n--- %s\n' "$*"; }
tool=$native/bin/tarvelmond-build
entries=$native/tests/cli/package_entries
[ -x "$tool" ] && [ -x "$entries" ] ||
  fail "no $tool or $entries: build the native tree first (scripts/test.sh does)"

build=$(dirname "$exe")
while [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
wine_env_init "$build"
bin=$build/bin
work=$build/tests/cli/like-window
rm -rf "$work"
mkdir -p "$work/out" "$work/signed"
start=$work/start
mkdir -p "$start"
cp "$bin/SetTarvelmond.exe" "$bin/SetTarvelmond.html" "$bin/Tarvelmond.exe" "$bin/UNLHA32.DLL" "$start/"
"$source_tree/authoring/example/prepare_start_folder.sh" "$start" "$(wine_env_dos_path "$start")"
# The road's project: the package the user runs below replaces its old files.
bash "$source_tree/tests/package_road/add_trail_byte_pair.sh" "$start"
export ROAD_START ROAD_OUT ROAD_EXAMPLE
ROAD_START=$(wine_env_dos_path "$start")
ROAD_OUT=$(wine_env_dos_path "$work/out")
ROAD_EXAMPLE=$(wine_env_dos_path "$source_tree/authoring/example/new")
author_temp='c:\author-temp\'

step "ALL作成 in the window (Wine, fresh prefix)"
"$source_tree/scripts/wine-run.sh" "$exe" --gtest_filter=MakePackage.CreateAllMakesTheExecutable
window=$work/out/package.exe
[ -f "$window" ] || fail "the window made no package"

step "tarvelmond-build (native)"
from_start=("$start/example.ini" --drive "w=$build" --applier "$start/Tarvelmond.exe" --stub "$bin/sfxstub.exe"
            --temp-folder "$author_temp")
"$tool" "${from_start[@]}" -o "$work/native.exe"

step "the two packages, entry by entry"
mkdir -p "$work/window.files" "$work/native.files"
"$entries" "$window" --extract "$work/window.files" >"$work/window.list"
"$entries" "$work/native.exe" --extract "$work/native.files" >"$work/native.list"
paste "$work/window.list" "$work/native.list" | iconv -f CP932 -t UTF-8 | cut -f1-9,14-22
[ "$(wc -l <"$work/window.list")" = 7 ] || fail "the window's package holds $(wc -l <"$work/window.list") entries, not 7"
[ "$(cut -f1-8 "$work/window.list")" = "$(cut -f1-8 "$work/native.list")" ] ||
  fail "names, methods, sizes, CRCs or attributes differ (or their order)"
# Fields: 9 base header time, 10-12 creation, last-write, last-access, 13 the stored bytes' hash.
[ "$(head -n 4 "$work/window.list")" = "$(head -n 4 "$work/native.list")" ] ||
  fail "a listed file's or Tarvelmond.exe's stored entry differs (times included)"
line=5
for made in Tarvelmond.txt Tarvelmond.ver '$'; do
  cmp "$work/window.files/$made" "$work/native.files/$made" || fail "$made: other bytes"
  cmp "$start/$made" "$work/native.files/$made" || fail "$made: not the bytes the window wrote into its start folder"
  window_time=$(sed -n "${line}p" "$work/window.list" | cut -f11)
  native_time=$(sed -n "${line}p" "$work/native.list" | cut -f11)
  [ "$window_time" = "$(filetime "$start/$made")" ] || fail "$made: the window's entry is not timed by its file"
  [ "$native_time" = "$(filetime "$start/example.ini")" ] || fail "$made: the native entry is not timed by the project"
  line=$((line + 1))
done
offset=$("$entries" "$window" --offset)
[ "$offset" = "$("$entries" "$work/native.exe" --offset)" ] || fail "the archives begin at other offsets"
# The PE checksum covers the archive too, and so the made files' times:
# everything before the archive but that field is the same.
pe=$(od -An -tu4 -j 60 -N 4 "$window" | tr -d ' ')
checksum=$((pe + 88))
cmp -n "$checksum" "$window" "$work/native.exe" || fail "the stubs before the archives differ"
cmp -i $((checksum + 4)) -n $((offset - checksum - 4)) "$window" "$work/native.exe" ||
  fail "the stubs' headers after the checksum differ"
[ "$(stat -c %s "$window")" = "$(stat -c %s "$work/native.exe")" ] || fail "the packages' sizes differ"
echo "same entries, names, bytes, times (but the made files'), methods; same \"\$\"; same stub"

step "tarvelmond-build.exe (Wine) makes the native program's bytes"
# Its applier and stub by default: beside it in bin/.
SOURCE_DATE_EPOCH=1700000000 "$tool" "$start/example.ini" --drive "w=$build" --applier "$bin/Tarvelmond.exe" \
  --stub "$bin/sfxstub.exe" --temp-folder "$author_temp" -o "$work/native-epoch.exe"
SOURCE_DATE_EPOCH=1700000000 "$source_tree/scripts/wine-run.sh" "$bin/tarvelmond-build.exe" \
  "$(wine_env_dos_path "$start/example.ini")" --temp-folder "$author_temp" -o "$(wine_env_dos_path "$work/windows.exe")"
cmp "$work/native-epoch.exe" "$work/windows.exe" || fail "the Windows build made other bytes than the native one"
echo "byte for byte the same"
# An older file at -o's path is replaced whole; a path in no folder is
# refused with one line, and nothing is made.
printf 'old package' >"$work/windows-again.exe"
SOURCE_DATE_EPOCH=1700000000 "$source_tree/scripts/wine-run.sh" "$bin/tarvelmond-build.exe" --quiet \
  "$(wine_env_dos_path "$start/example.ini")" --temp-folder "$author_temp" -o "$(wine_env_dos_path "$work/windows-again.exe")"
cmp "$work/native-epoch.exe" "$work/windows-again.exe" || fail "the Windows build did not replace the older file"
status=0
"$source_tree/scripts/wine-run.sh" "$bin/tarvelmond-build.exe" "$(wine_env_dos_path "$start/example.ini")" \
  -o "$(wine_env_dos_path "$work/none")\\x.exe" >"$work/refused.txt" 2>"$work/refused.err" || status=$?
tr -d '\r' <"$work/refused.err" | iconv -f CP932 -t UTF-8
[ "$status" = 1 ] || fail "a package path in no folder: exit code $status, not 1"
[ "$(tr -d '\r' <"$work/refused.err" | grep -c .)" = 1 ] || fail "a package path in no folder: not one line on stderr"
grep -qF "$(printf 'パッケージを置くフォルダがありません' | iconv -f UTF-8 -t CP932)" "$work/refused.err" ||
  fail "a package path in no folder: the cause is not named"
[ ! -e "$work/none" ] && [ -z "$(ls -A "$work" | grep '^~')" ] || fail "a refused build left files"

# A row that leads outside its drive's folder is refused by the Windows
# build too (the folder resolved through the handle, compared without case).
outside=$work/outside
mkdir -p "$outside/v" "$outside/secret"
printf 'private key' >"$outside/secret/id_rsa"
printf '1\r\nid_rsa V:\\..\\SECRET 11 2026/01/01 00:00 \r\nTIT=\r\nCM1=\r\nCM2=\r\nCRA=\r\n' >"$outside/outside.ini"
status=0
"$source_tree/scripts/wine-run.sh" "$bin/tarvelmond-build.exe" "$(wine_env_dos_path "$outside/outside.ini")" \
  --drive "v=$(wine_env_dos_path "$outside/v")" -o "$(wine_env_dos_path "$outside/x.exe")" \
  >"$outside/out.txt" 2>"$outside/err.txt" || status=$?
tr -d '\r' <"$outside/err.txt" | iconv -f CP932 -t UTF-8
[ "$status" = 1 ] || fail "a row outside its drive's folder: exit code $status, not 1"
grep -qF "$(printf 'の外のファイルです (入れるには --allow-outside)' | iconv -f UTF-8 -t CP932)" "$outside/err.txt" ||
  fail "a row outside its drive's folder: the cause is not named"
[ ! -e "$outside/x.exe" ] || fail "a row outside its drive's folder: a package was made"
# Inside the folder, whatever the case of its letters, it builds.
mkdir -p "$outside/v/Sub"
printf 'inside' >"$outside/v/Sub/in.dll"
printf '1\r\nin.dll v:\\sub 6 2026/01/01 00:00 \r\nTIT=\r\nCM1=\r\nCM2=\r\nCRA=\r\n' >"$outside/inside.ini"
"$source_tree/scripts/wine-run.sh" "$bin/tarvelmond-build.exe" "$(wine_env_dos_path "$outside/inside.ini")" --quiet \
  --drive "v=$(wine_env_dos_path "$outside/v")" -o "$(wine_env_dos_path "$outside/in.exe")" ||
  fail "a row inside its drive's folder was refused"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Package test signer" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null

step "tarvelmond-build.exe never runs an osslsigncode.exe of its own or the current folder"
# A copy of the program in a folder of its own, an osslsigncode.exe planted
# beside it and in the current folder (any program: a copy of the builder,
# which would refuse osslsigncode's arguments with exit code 2).
planted=$work/planted
mkdir -p "$planted/bin" "$planted/current"
cp "$bin/tarvelmond-build.exe" "$bin/Tarvelmond.exe" "$bin/sfxstub.exe" "$planted/bin/"
cp "$bin/tarvelmond-build.exe" "$planted/bin/osslsigncode.exe"
cp "$bin/tarvelmond-build.exe" "$planted/current/osslsigncode.exe"
status=0
(cd "$planted/current" && "$source_tree/scripts/wine-run.sh" "$planted/bin/tarvelmond-build.exe" \
  "$(wine_env_dos_path "$start/example.ini")" --sign "$(wine_env_dos_path "$work/cert.pem")" \
  "$(wine_env_dos_path "$work/key.pem")" -o "$(wine_env_dos_path "$planted/x.exe")" \
  >"$planted/out.txt" 2>"$planted/err.txt") || status=$?
tr -d '\r' <"$planted/err.txt" | iconv -f CP932 -t UTF-8
[ "$status" = 1 ] || fail "a planted osslsigncode.exe: exit code $status, not 1"
grep -qF "$(printf '署名できません: osslsigncode が見つかりません' | iconv -f UTF-8 -t CP932)" "$planted/err.txt" ||
  fail "a planted osslsigncode.exe was run (or the cause is not named)"
[ ! -e "$planted/x.exe" ] || fail "a planted osslsigncode.exe: a package was made"

step "a signed package runs on a user's machine (Wine, fresh prefix)"
"$tool" "${from_start[@]}" --sign "$work/cert.pem" "$work/key.pem" -o "$work/signed/package.exe"
osslsigncode extract-signature -in "$work/signed/package.exe" -out "$work/signature.der" >/dev/null ||
  fail "the package is not signed"
ROAD_OUT=$(wine_env_dos_path "$work/signed") \
  "$source_tree/scripts/wine-run.sh" "$exe" --gtest_filter='RunPackage.ReplacesTheOldFilesAndLeavesNothingBehind'

step "old-version folders and 差分だけを入れる: the same entries, byte for byte"
# The project's old folders (ODR=, on the window's drive w:, mapped by
# --drive for the command line) and DLT=1: timer.cfg and alarm.dat of 1.0 are
# known old versions; timer.cfg stays whole (予定表.dat, another pair, has no
# old version and needs it), sound.dat goes as its delta alone.
ini=$start/example.ini
cp "$ini" "$ini.before-old"
old=$work/old
mkdir -p "$old/1.0/data"
printf 'interval=30\r\nsound=alarm.dat\r\n' >"$old/1.0/timer.cfg"
printf 'ALARM-1.0-ALARM-1.0-ALARM-1.0' >"$old/1.0/data/alarm.dat"
printf 'ODR=%s\r\nDLT=1\r\n' "$(wine_env_dos_path "$old/1.0")" >>"$ini"
mkdir -p "$work/deltas"
ROAD_OUT=$(wine_env_dos_path "$work/deltas") \
  "$source_tree/scripts/wine-run.sh" "$exe" --gtest_filter=MakePackage.CreateAllMakesTheExecutable
"$tool" "$ini" --drive "w=$build" --applier "$start/Tarvelmond.exe" --stub "$bin/sfxstub.exe" \
  --temp-folder "$author_temp" -o "$work/deltas/native.exe"
# The same from --old and --delta, the project's lines left out.
"$tool" "$ini.before-old" --old "$old/1.0" --delta --drive "w=$build" --applier "$start/Tarvelmond.exe" \
  --stub "$bin/sfxstub.exe" --temp-folder "$author_temp" -o "$work/deltas/options.exe"
mkdir -p "$work/deltas/window.files" "$work/deltas/native.files" "$work/deltas/options.files"
"$entries" "$work/deltas/package.exe" --extract "$work/deltas/window.files" >"$work/deltas/window.list"
"$entries" "$work/deltas/native.exe" --extract "$work/deltas/native.files" >"$work/deltas/native.list"
"$entries" "$work/deltas/options.exe" --extract "$work/deltas/options.files" >"$work/deltas/options.list"
names=$(cut -f1 "$work/deltas/window.list" | iconv -f CP932 -t UTF-8 | tr '\n' ' ')
echo "$names"
[ "$names" = 'timer.cfg タイマー説明書.txt Tarvelmond.exe Tarvelmond.txt Tarvelmond.ver ~d0010000.dlt ~d0010100.dlt $ ' ] ||
  fail "the window's package with deltas holds: $names"
for other in native options; do
  [ "$(cut -f1-8 "$work/deltas/window.list")" = "$(cut -f1-8 "$work/deltas/$other.list")" ] ||
    fail "with deltas ($other), names, methods, sizes, CRCs or attributes differ (or their order)"
  diff -r "$work/deltas/window.files" "$work/deltas/$other.files" || fail "with deltas ($other), other bytes"
done
[ "$(head -n 3 "$work/deltas/window.list")" = "$(head -n 3 "$work/deltas/native.list")" ] ||
  fail "with deltas, a listed file's or Tarvelmond.exe's stored entry differs (times included)"
# A delta entry carries its new file's time, which the rebuilt file takes.
for made in window native options; do
  for pair in '~d0010000.dlt timer.cfg' '~d0010100.dlt sound.dat'; do
    read -r entry from <<<"$pair"
    time=$(awk -F '\t' -v name="$entry" '$1 == name { print $11 }' "$work/deltas/$made.list")
    [ "$time" = "$(filetime "$start/new/$from")" ] || fail "with deltas ($made), $entry is timed $time, not as $from"
  done
done
grep -q ' ~d0010100\.dlt'$'\r''$' "$work/deltas/window.files/Tarvelmond.ver" || fail "the version list names no delta"
[ ! -e "$start/~d0010000.dlt" ] && [ ! -e "$start/~d0010100.dlt" ] || fail "the window left its deltas in the start folder"
# Outside readers test every entry of it.
tested=$(lha t "$work/deltas/package.exe" | tr '\r' '\n' | grep -c 'Tested' || true)
[ "$tested" = 8 ] || fail "lha t tested $tested entries of the package with deltas, not 8"
7z t -tlzh "$work/deltas/package.exe" >"$work/deltas/7z.txt" || { cat "$work/deltas/7z.txt"; fail "7z t refused it"; }
grep -q '^Everything is Ok' "$work/deltas/7z.txt" || fail "7z t: the package with deltas"
# The Windows build lists and hashes the old folder through its own calls:
# the very same bytes as the native program.
SOURCE_DATE_EPOCH=1700000000 "$tool" "$ini.before-old" --old "$old/1.0" --delta --drive "w=$build" \
  --applier "$bin/Tarvelmond.exe" --stub "$bin/sfxstub.exe" --temp-folder "$author_temp" -o "$work/deltas/native-epoch.exe"
SOURCE_DATE_EPOCH=1700000000 "$source_tree/scripts/wine-run.sh" "$bin/tarvelmond-build.exe" --quiet \
  "$(wine_env_dos_path "$ini.before-old")" --old "$(wine_env_dos_path "$old/1.0")" --delta --temp-folder "$author_temp" \
  -o "$(wine_env_dos_path "$work/deltas/windows.exe")"
cmp "$work/deltas/native-epoch.exe" "$work/deltas/windows.exe" || fail "with deltas, the Windows build made other bytes"
mv "$ini.before-old" "$ini"
echo "the same entries and bytes from the window, from ODR= and DLT=1, and from --old and --delta; lha t and 7z t pass"

step "one file listed twice: packed once by both, where the window's adds leave it"
# The project's first row again after the others: ALL作成's second add of
# that name replaces its entry (now after the others), and tarvelmond-build
# packs the file at its last row.
ini=$start/example.ini
count=$(head -n 1 "$ini" | tr -d '\r')
{ printf '%s\r\n' $((count + 1)); sed -n "2,$((count + 1))p" "$ini"; sed -n 2p "$ini"; sed -n "$((count + 2)),\$p" "$ini"; } \
  >"$ini.new"
mv "$ini.new" "$ini"
mkdir -p "$work/twice"
ROAD_OUT=$(wine_env_dos_path "$work/twice") ROAD_LISTED_TWICE=$(sed -n 2p "$ini" | cut -d ' ' -f1) \
  "$source_tree/scripts/wine-run.sh" "$exe" --gtest_filter=MakePackage.CreateAllMakesTheExecutable
"$tool" "${from_start[@]}" -o "$work/twice/native.exe"
"$entries" "$work/twice/package.exe" >"$work/twice/window.list"
"$entries" "$work/twice/native.exe" >"$work/twice/native.list"
cut -f1 "$work/twice/window.list" | iconv -f CP932 -t UTF-8 | tr '\n' ' '
echo
[ "$(wc -l <"$work/twice/window.list")" = 7 ] || fail "the window's package holds $(wc -l <"$work/twice/window.list") entries, not 7"
[ "$(cut -f1-8 "$work/twice/window.list")" = "$(cut -f1-8 "$work/twice/native.list")" ] ||
  fail "with a file listed twice, names, methods, sizes, CRCs or attributes differ (or their order)"
[ "$(sed -n 3p "$work/twice/window.list" | cut -f1)" = "$(sed -n 2p "$ini" | cut -d ' ' -f1)" ] ||
  fail "the file listed twice is not where its last row stands"
echo "the same entries, the file listed twice once, at its last row"
