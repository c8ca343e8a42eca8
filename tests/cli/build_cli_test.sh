#!/usr/bin/env bash
# tarvelmond-build, the real program, on the example project and on broken
# ones:
#   build_cli_test.sh TOOL PACKAGE_ENTRIES WINDOWS_BIN WORK
# WINDOWS_BIN holds Tarvelmond.exe and sfxstub.exe (a Windows build's bin/).
# The example's start folder is made as the window's is (w:\start), the
# drive mapped to WORK. Checked: the entries, their order, bytes and times;
# byte-identical packages from the same inputs; SOURCE_DATE_EPOCH; --quiet;
# every refusal (exit code, one line on stderr naming the file and the
# cause, nothing at -o's path but what was there); signing.
set -euo pipefail
export LC_ALL=C  # the project files are code page 932 bytes
tool=$(realpath "${1:?usage: build_cli_test.sh TOOL PACKAGE_ENTRIES WINDOWS_BIN WORK}")
entries=$(realpath "$2")
winbin=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)

fail() { echo "build_cli_test: $*" >&2; exit 1; }
[ -f "$winbin/Tarvelmond.exe" ] && [ -f "$winbin/sfxstub.exe" ] ||
  fail "no Tarvelmond.exe and sfxstub.exe in $winbin: build the Windows tree first (scripts/test.sh does)"
winbin=$(realpath "$winbin")

rm -rf "$work"
mkdir -p "$work/out"
cd "$work"
failures=0
problem() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
step() { printf -- '--- %s\n' "$*"; }

source "$here/file_time.sh"
# One field (1-based, see package_entries.cpp) of the entry named NAME.
field() { awk -F '\t' -v name="$2" -v n="$3" '$1 == name { print $n }' "$1"; }
# The stored name of a UTF-8 name.
cp932() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

bash "$source_tree/authoring/example/prepare_start_folder.sh" "$work/start" 'w:\start'
cp "$winbin/Tarvelmond.exe" "$work/start/"
project=$work/start/example.ini
build() {
  "$tool" "$project" --drive "w=$work" --applier "$work/start/Tarvelmond.exe" --stub "$winbin/sfxstub.exe" "$@"
}

step "the example's package"
build -o out/example.exe --temp-folder 'C:\TEMP\' >out/example.txt 2>out/example.err || problem "the example failed: $(cat out/example.err)"
[ ! -s out/example.err ] || problem "the example said on stderr: $(cat out/example.err)"
"$entries" out/example.exe --extract "$work/out" >out/example.list || problem "the example's package lists no archive"
cat out/example.txt
# The rows' names in list order, then the four files the package carries.
mapfile -t rows < <(sed -n '2,4p' "$project" | iconv -f CP932 -t UTF-8 | cut -d' ' -f1)
expected=("${rows[@]}" Tarvelmond.exe Tarvelmond.txt Tarvelmond.ver '$')
mapfile -t listed < <(cut -f1 out/example.list | iconv -f CP932 -t UTF-8)
[ "${listed[*]}" = "${expected[*]}" ] || problem "entries '${listed[*]}', not '${expected[*]}'"
[ "$(wc -l <out/example.txt)" = 8 ] || problem "not one line per entry and a summary: $(cat out/example.txt)"
grep -q "^ *39936 -> .*-lh5-  Tarvelmond.exe$" out/example.txt ||
  [ "$(stat -c %s "$work/start/Tarvelmond.exe")" != 39936 ] || problem "no progress line for Tarvelmond.exe"
grep -q "7 個のファイル" out/example.txt || problem "the summary does not count the entries"
for name in "${rows[@]}"; do
  cmp -s "$work/start/new/$name" "out/$(cp932 "$name")" || problem "$name: other bytes in the package"
  [ "$(field out/example.list "$(cp932 "$name")" 11)" = "$(filetime "$work/start/new/$name")" ] ||
    problem "$name: not the file's last-write time"
  [ "$(field out/example.list "$(cp932 "$name")" 6)" = 20 ] || problem "$name: attributes not 20"
done
cmp -s "$work/start/Tarvelmond.exe" out/Tarvelmond.exe || problem "Tarvelmond.exe: other bytes"
# The description is the project's key section; "$" the tool's nine lines.
tail -n +5 "$project" | cmp -s - out/Tarvelmond.txt || problem "Tarvelmond.txt is not the project's key section"
printf '%s\r\n' '$Command=Tarvelmond.exe' '$WindowTitle=Preparing...' '$InstallTitle=Extract Directory' \
  '$InstallDir=C:\TEMP\' '$ECommand=Tarvelmond.exe' '$EWindowTitle=Preparing...' \
  '$EInstallTitle=Extract Directory' '$EInstallDir=C:\TEMP\' '$Flag=31' | cmp -s - 'out/$' ||
  problem '"$" is not the nine lines with C:\TEMP\'
# The version list: each pair's new file, no old version without an old folder.
newline() { printf 'NEW %s %s %s %s\r\n' "$1" "$2" "$(stat -c %s "$3")" "$(sha256sum <"$3" | cut -d' ' -f1)"; }
oldline() { printf 'OLD %s %s%s\r\n' "$(stat -c %s "$1")" "$(sha256sum <"$1" | cut -d' ' -f1)" "${2:+ $2}"; }
new=$work/start/new
{ printf 'TVER 1\r\n'; newline 0 0 "$new/タイマー説明書.txt"; newline 1 0 "$new/timer.cfg"; newline 1 1 "$new/sound.dat"; } |
  cmp -s - out/Tarvelmond.ver || problem "Tarvelmond.ver is not the new files' sizes and digests: $(cat out/Tarvelmond.ver)"
# Without SOURCE_DATE_EPOCH the made files take the project file's time.
for made in Tarvelmond.txt Tarvelmond.ver '$'; do
  [ "$(field out/example.list "$made" 11)" = "$(filetime "$project")" ] || problem "$made: not the project's time"
done

step "the same inputs give the same bytes"
build -o out/again.exe --temp-folder 'C:\TEMP\' >/dev/null
cat "$work"/start/new/* >/dev/null  # read: their access times move
touch -a "$work/start/Tarvelmond.exe"
build -o out/third.exe --temp-folder 'C:\TEMP\' >/dev/null
cmp out/example.exe out/again.exe || problem "a second run made other bytes"
cmp out/example.exe out/third.exe || problem "a run after the files were read made other bytes"
# The same project and files in another place (another clone) as well.
mkdir -p "$work/elsewhere"
cp -a "$work/start" "$work/elsewhere/start"
"$tool" "$work/elsewhere/start/example.ini" --drive "w=$work/elsewhere" --applier "$work/elsewhere/start/Tarvelmond.exe" \
  --stub "$winbin/sfxstub.exe" --temp-folder 'C:\TEMP\' -o out/elsewhere.exe >/dev/null
cmp out/example.exe out/elsewhere.exe || problem "the same files in another folder made other bytes"

step "SOURCE_DATE_EPOCH"
SOURCE_DATE_EPOCH=1700000000 build -o out/epoch1.exe >/dev/null
SOURCE_DATE_EPOCH=1700000000 build -o out/epoch2.exe >/dev/null
cmp out/epoch1.exe out/epoch2.exe || problem "two runs with SOURCE_DATE_EPOCH differ"
"$entries" out/epoch1.exe >out/epoch.list
for made in Tarvelmond.txt '$'; do
  [ "$(field out/epoch.list "$made" 11)" = $(((1700000000 + 11644473600) * 10000000)) ] ||
    problem "$made: not SOURCE_DATE_EPOCH's time"
  [ "$(field out/epoch.list "$made" 9)" = 1700000000 ] || problem "$made: base header time not SOURCE_DATE_EPOCH"
done
# The listed files keep their own entries, whole.
for name in "${rows[@]}" Tarvelmond.exe; do
  [ "$(field out/epoch.list "$(cp932 "$name")" 13)" = "$(field out/example.list "$(cp932 "$name")" 13)" ] ||
    problem "$name: its entry changed with SOURCE_DATE_EPOCH"
done

step "--quiet"
build -o out/quiet.exe --quiet >out/quiet.txt 2>&1 || problem "--quiet failed"
[ ! -s out/quiet.txt ] || problem "--quiet printed: $(cat out/quiet.txt)"
[ -f out/quiet.exe ] || problem "--quiet made no package"

step "the command line"
status=0
"$tool" "$project" -o out/x.exe --bogus >out/usage.txt 2>out/usage.err || status=$?
[ "$status" = 2 ] || problem "an unknown option: exit code $status, not 2"
[ "$(cat out/usage.err)" = "tarvelmond-build: --bogus: 知らないオプションです (--help で使い方)" ] ||
  problem "an unknown option said: $(cat out/usage.err)"
[ ! -e out/x.exe ] && [ ! -s out/usage.txt ] || problem "an unknown option still built or printed"
"$tool" --help >out/usage.txt || problem "--help failed"
grep -q "^使い方: tarvelmond-build PROJECT.ini -o NAME.exe" out/usage.txt || problem "--help shows no usage"
grep -q -- "--drive LETTER=DIR" out/usage.txt || problem "--help does not name --drive"

step "refusals"
# Broken projects beside the example: each a start folder of its own.
variant() {
  rm -rf "$work/$1"
  cp -a "$work/start" "$work/$1"
  sed -i "s/w:\\\\start/w:\\\\$1/" "$work/$1/example.ini"
}
variant missing
rm "$work/missing/new/timer.cfg"
variant twice
mkdir "$work/twice/other"
cp -p "$work/twice/new/timer.cfg" "$work/twice/other/TIMER.CFG"
# with_row VARIANT ROW: the variant's project with one more row after its three.
with_row() {
  local ini=$work/$1/example.ini
  { printf '4\r\n'; sed -n '2,4p' "$ini"; printf '%s \r\n' "$2"; sed -n '5,$p' "$ini"; } >"$ini.new"
  mv "$ini.new" "$ini"
}
with_row twice 'TIMER.CFG w:\twice\other 48 2026/01/01 00:00'
variant reserved
printf 'x' >"$work/reserved/new/tarvelmond.TXT"
with_row reserved 'tarvelmond.TXT w:\reserved\new 1 2026/01/01 00:00'
variant folder
mkdir "$work/folder/new/sub"
with_row folder 'sub w:\folder\new 0 2026/01/01 00:00'
variant again
with_row again 'timer.cfg w:\again\new 48 2026/01/01 00:00'
variant device
printf 'x' >"$work/device/new/nul.txt"
with_row device 'nul.txt w:\device\new 1 2026/01/01 00:00'
variant unlisted
printf 'NAM=追加\r\nMOT=old.dll\r\nNEW=無い表.dll\r\nFEND\r\nNEND\r\n' | iconv -f UTF-8 -t CP932 >>"$work/unlisted/example.ini"
step "old versions (--old) and deltas (--delta)"
# Two installs of old versions: 1.0 holds timer.cfg and, in a folder of its
# own, alarm.dat (the old name of sound.dat); 1.1 the same timer.cfg once
# more (one version), an older タイマー説明書 under another name (no match),
# and a copy of the new sound.dat (no old version).
old=$work/old
mkdir -p "$old/1.0/data" "$old/1.1"
printf 'interval=30\r\nsound=alarm.dat\r\nvolume=2\r\n' >"$old/1.0/timer.cfg"
cp "$old/1.0/timer.cfg" "$old/1.1/timer.cfg"
printf 'ALARM-1.0-ALARM-1.0-' >"$old/1.0/data/alarm.dat"
cp "$new/sound.dat" "$old/1.1/alarm.dat"
printf 'old manual' >"$old/1.1/説明書-old.txt"
# A link is never followed: its file would be one more version.
mkdir -p "$old/1.1/linked"
printf 'LINKED' >"$work/linked-alarm.dat"
ln -s "$work/linked-alarm.dat" "$old/1.1/linked/alarm.dat"
ln -s "$old/1.0" "$old/1.1/linked/folder"
SOURCE_DATE_EPOCH=1700000000 build -o out/old.exe --old "$old/1.0" --old "$old/1.1" >out/old.txt 2>out/old.err ||
  problem "--old failed: $(cat out/old.err)"
[ ! -s out/old.err ] || problem "--old said on stderr: $(cat out/old.err)"
mkdir -p out/old.files out/delta.files out/project-delta.files
"$entries" out/old.exe --extract out/old.files >out/old.list
mapfile -t listed < <(cut -f1 out/old.list | iconv -f CP932 -t UTF-8)
[ "${listed[*]}" = "${expected[*]}" ] || problem "--old: entries '${listed[*]}', not '${expected[*]}'"
{ printf 'TVER 1\r\n'; newline 0 0 "$new/タイマー説明書.txt"; newline 1 0 "$new/timer.cfg"; oldline "$old/1.0/timer.cfg"
  newline 1 1 "$new/sound.dat"; oldline "$old/1.0/data/alarm.dat"; } |
  cmp -s - out/old.files/Tarvelmond.ver || problem "--old: Tarvelmond.ver is not the known versions: $(cat out/old.files/Tarvelmond.ver)"

SOURCE_DATE_EPOCH=1700000000 build -o out/delta.exe --old "$old/1.0" --old "$old/1.1" --delta >out/delta.txt \
  2>out/delta.err || problem "--delta failed: $(cat out/delta.err)"
cat out/delta.txt
"$entries" out/delta.exe --extract out/delta.files >out/delta.list
mapfile -t listed < <(cut -f1 out/delta.list | iconv -f CP932 -t UTF-8)
delta_expected=(タイマー説明書.txt Tarvelmond.exe Tarvelmond.txt Tarvelmond.ver '~d0010000.dlt' '~d0010100.dlt' '$')
[ "${listed[*]}" = "${delta_expected[*]}" ] || problem "--delta: entries '${listed[*]}', not '${delta_expected[*]}'"
{ printf 'TVER 1\r\n'; newline 0 0 "$new/タイマー説明書.txt"; newline 1 0 "$new/timer.cfg"
  oldline "$old/1.0/timer.cfg" '~d0010000.dlt'; newline 1 1 "$new/sound.dat"; oldline "$old/1.0/data/alarm.dat" '~d0010100.dlt'; } |
  cmp -s - out/delta.files/Tarvelmond.ver || problem "--delta: Tarvelmond.ver does not name the deltas: $(cat out/delta.files/Tarvelmond.ver)"
for dlt in '~d0010000.dlt' '~d0010100.dlt'; do
  [ "$(head -c 8 "out/delta.files/$dlt" | od -An -c | tr -d ' ')" = 'TvDelta032' ] || problem "$dlt is no delta"
done
# The project's own old folders (ODR=, through --drive) and its 差分だけを入れる
# (DLT=1) make the very same package.
cp "$project" "$work/start/with-old.ini"
printf 'ODR=w:\\old\\1.0\r\nODR=w:\\old\\1.1\r\nDLT=1\r\n' >>"$work/start/with-old.ini"
SOURCE_DATE_EPOCH=1700000000 "$tool" "$work/start/with-old.ini" --drive "w=$work" --applier "$work/start/Tarvelmond.exe" \
  --stub "$winbin/sfxstub.exe" -o out/project-delta.exe >/dev/null || problem "ODR= and DLT=1 failed"
cmp -s out/delta.exe out/project-delta.exe || problem "ODR= and DLT=1 made another package than --old and --delta"
# --old adds to the project's folders: a third folder with another version.
mkdir -p "$old/1.2"
printf 'interval=45\r\nsound=alarm.dat\r\n' >"$old/1.2/timer.cfg"
SOURCE_DATE_EPOCH=1700000000 "$tool" "$work/start/with-old.ini" --drive "w=$work" --applier "$work/start/Tarvelmond.exe" \
  --stub "$winbin/sfxstub.exe" --old "$old/1.2" -o out/added.exe >/dev/null || problem "ODR= with --old failed"
"$entries" out/added.exe >out/added.list
[ "$(cut -f1 out/added.list | grep -c '^~d00100..\.dlt$')" = 2 ] || problem "--old did not add to the project's folders: $(cut -f1 out/added.list | tr '\n' ' ')"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Package test signer" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
printf 'not a key\n' >"$work/bad-key.pem"

# refuse NAME LINES PATTERN [-C DIR] [VAR=VALUE...] -- COMMAND...: exit 1, LINES lines
# on stderr, the first with PATTERN, and out/x.exe still the old bytes with
# nothing beside it.
refuse() {
  local name=$1 lines=$2 pattern=$3
  shift 3
  local environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  rm -rf out/refused
  mkdir out/refused
  printf 'old package' >out/refused/x.exe
  local status=0
  env "${environment[@]}" "$@" >out/refused.txt 2>out/refused.err || status=$?
  echo "$name: $(head -n 1 out/refused.err)"
  [ "$status" = 1 ] || problem "$name: exit code $status, not 1"
  [ "$(wc -l <out/refused.err)" = "$lines" ] || problem "$name: not $lines line(s) on stderr: $(cat out/refused.err)"
  grep -qF -- "$pattern" <(head -n 1 out/refused.err) || problem "$name: no '$pattern' in: $(cat out/refused.err)"
  [ "$(cat out/refused/x.exe)" = "old package" ] || problem "$name: the old file at -o's path was touched"
  [ "$(ls -A out/refused)" = x.exe ] || problem "$name: left $(ls -A out/refused | tr '\n' ' ')"
}
{ cat "$project"; printf 'ODR=x:\\old\r\n'; } >"$work/start/unmapped-old.ini"
common=(--drive "w=$work" --applier "$work/start/Tarvelmond.exe" --stub "$winbin/sfxstub.exe" -o out/refused/x.exe)
refuse "project unreadable" 1 "$work/nothing.ini: ﾌｧｲﾙが開けません: No such file or directory" -- \
  "$tool" "$work/nothing.ini" "${common[@]}"
refuse "project a folder" 1 "$work/start: ﾌｧｲﾙが開けません" -- "$tool" "$work/start" "${common[@]}"
refuse "listed file missing" 1 "w:\\missing\\new\\timer.cfg ($work/missing/new/timer.cfg): 一覧のファイルが見つかりません" -- \
  "$tool" "$work/missing/example.ini" "${common[@]}"
refuse "two rows of one name" 1 "w:\\twice\\other\\TIMER.CFG ($work/twice/other/TIMER.CFG): 前の行と同じ名前のファイルがあります" -- \
  "$tool" "$work/twice/example.ini" "${common[@]}"
refuse "a name the package carries" 1 "w:\\reserved\\new\\tarvelmond.TXT ($work/reserved/new/tarvelmond.TXT): パッケージが自分で入れるファイルと同じ名前のファイルがあります" -- \
  "$tool" "$work/reserved/example.ini" "${common[@]}"
refuse "a name no Windows extracts" 1 "w:\\device\\new\\nul.txt ($work/device/new/nul.txt): 利用者の環境で展開できない名前のファイルがあります" -- \
  "$tool" "$work/device/example.ini" "${common[@]}"
refuse "a row that names a folder" 1 "w:\\folder\\new\\sub ($work/folder/new/sub): ファイルではなくフォルダを指している行があります" -- \
  "$tool" "$work/folder/example.ini" "${common[@]}"
refuse "an old folder that is not there" 1 "$work/old/none: 旧版フォルダが読めません" -- \
  "$tool" "$project" "${common[@]}" --old "$work/old/none"
refuse "a project's old folder on no mapped drive" 1 "x:\\old: 旧版フォルダ: " -- \
  "$tool" "$work/start/unmapped-old.ini" "${common[@]}"
refuse "a new file not listed" 2 "$work/unlisted/example.ini: 次の交換の新しいファイルがファイル一覧にありません。このまま作成したパッケージでは、利用者の環境でこの交換が失敗します: 追加: 無い表.dll" -- \
  "$tool" "$work/unlisted/example.ini" "${common[@]}"
refuse "an unmapped drive" 3 "w:\\start\\new\\sound.dat: ドライブ W: の場所がありません (--drive w=DIR)" -- \
  "$tool" "$project" --applier "$work/start/Tarvelmond.exe" --stub "$winbin/sfxstub.exe" -o out/refused/x.exe
refuse "applier missing" 1 "$work/none.exe: 見つかりません" -- "$tool" "$project" --drive "w=$work" --applier "$work/none.exe" \
  --stub "$winbin/sfxstub.exe" -o out/refused/x.exe
refuse "stub missing" 1 "$work/none.exe: 読めません: No such file or directory" -- "$tool" "$project" --drive "w=$work" \
  --applier "$work/start/Tarvelmond.exe" --stub "$work/none.exe" -o out/refused/x.exe
refuse "stub no program" 1 "$work/start/new/timer.cfg: 自己解凍のスタブではありません" -- "$tool" "$project" \
  --drive "w=$work" --applier "$work/start/Tarvelmond.exe" --stub "$work/start/new/timer.cfg" -o out/refused/x.exe
refuse "package path in no folder" 1 "$work/out/refused/none/x.exe: パッケージを置くフォルダがありません" -- "$tool" "$project" \
  "${common[@]}" -o "$work/out/refused/none/x.exe"
refuse "package path a folder" 1 "$work/out/refused: フォルダです" -- "$tool" "$project" "${common[@]}" -o "$work/out/refused"
refuse "package path an input" 1 "$work/start/new/timer.cfg: 作成に使うファイルそのものです" -- "$tool" "$project" "${common[@]}" \
  -o "$work/start/new/timer.cfg"
cmp -s "$work/start/new/timer.cfg" "$source_tree/authoring/example/new/timer.cfg" || problem "the listed file was overwritten"
refuse "SOURCE_DATE_EPOCH not a number" 1 "SOURCE_DATE_EPOCH: 秒数 (0 以上の整数) ではありません: yesterday" \
  SOURCE_DATE_EPOCH=yesterday -- "$tool" "$project" "${common[@]}"
# The applier is signed first: the signer's failures name it.
refuse "signer missing" 1 "$work/start/Tarvelmond.exe: 署名できません: osslsigncode が見つかりません" PATH=/nonexistent -- \
  "$tool" "$project" "${common[@]}" --sign "$work/cert.pem" "$work/key.pem"
refuse "signer fails" 1 "$work/start/Tarvelmond.exe: 署名できません: osslsigncode が失敗しました (255): Failed to " -- \
  "$tool" "$project" "${common[@]}" --sign "$work/cert.pem" "$work/bad-key.pem"
# osslsigncode is looked for in the search path's absolute folders only: one
# planted in the current folder (an empty or "." entry) never runs.
mkdir -p "$work/planted"
printf '#!/bin/sh\n: >"%s/planted/ran"\nexit 0\n' "$work" >"$work/planted/osslsigncode"
chmod +x "$work/planted/osslsigncode"
refuse "signer planted in the current folder" 1 "署名できません: osslsigncode が見つかりません" \
  -C "$work/planted" PATH=".::/nonexistent" -- "$tool" "$project" --drive "w=$work" --applier "$work/start/Tarvelmond.exe" \
  --stub "$winbin/sfxstub.exe" -o "$work/out/refused/x.exe" --sign "$work/cert.pem" "$work/key.pem"
[ ! -e "$work/planted/ran" ] || problem "the osslsigncode planted in the current folder ran"
# Listed files whose real place leaves their drive's folder: "..", many of
# them, and a link inside the folder to a file outside. Drive v: is the
# folder v/ of the work folder; a link that stays inside is fine.
mkdir -p "$work/v/sub" "$work/secret"
printf 'private key' >"$work/secret/id_rsa"
printf 'inside' >"$work/v/sub/real.dll"
ln -sfn "$work/secret/id_rsa" "$work/v/sub/link.dll"
ln -sfn "$work/v/sub/real.dll" "$work/v/sub/inner.dll"
variant dotdot
with_row dotdot 'id_rsa v:\..\secret 11 2026/01/01 00:00'
variant deep
with_row deep 'passwd v:\sub\..\..\..\..\..\..\..\..\..\..\..\..\..\..\..\..\etc 1 2026/01/01 00:00'
variant linked
with_row linked 'link.dll v:\sub 11 2026/01/01 00:00'
variant inner
with_row inner 'inner.dll v:\sub 6 2026/01/01 00:00'
outside="ドライブ v: のフォルダ ($work/v) の外のファイルです (入れるには --allow-outside)"
refuse "a path through .." 1 "v:\..\secret\id_rsa ($work/secret/id_rsa): $outside" -- \
  "$tool" "$work/dotdot/example.ini" "${common[@]}" --drive "v=$work/v"
refuse "a path through many .." 1 "\etc\passwd (/etc/passwd): $outside" -- \
  "$tool" "$work/deep/example.ini" "${common[@]}" --drive "v=$work/v"
refuse "a link to a file outside" 1 "v:\sub\link.dll ($work/secret/id_rsa): $outside" -- \
  "$tool" "$work/linked/example.ini" "${common[@]}" --drive "v=$work/v"
"$tool" "$work/inner/example.ini" "${common[@]}" --drive "v=$work/v" -o out/inner.exe >/dev/null 2>out/inner.err ||
  problem "a link that stays inside its drive's folder was refused: $(cat out/inner.err)"
# --allow-outside packs them, as they are.
"$tool" "$work/linked/example.ini" "${common[@]}" --drive "v=$work/v" --allow-outside -o out/outside.exe \
  >/dev/null 2>out/outside.err || problem "--allow-outside still refused: $(cat out/outside.err)"
mkdir -p out/outside.files
"$entries" out/outside.exe --extract out/outside.files >/dev/null
cmp -s out/outside.files/link.dll "$work/secret/id_rsa" || problem "--allow-outside did not pack the link's file"
# A disk that fills: writes beyond 16 KiB fail (the signal that would end
# the program is ignored, so the write itself fails).
refuse "disk full" 1 "out/refused/x.exe: 書き込めません: File too large" -- \
  bash -c 'trap "" XFSZ; ulimit -f 16; exec "$@"' bash "$tool" "$project" "${common[@]}"
# The same file listed twice builds, with the file once.
"$tool" "$work/again/example.ini" "${common[@]}" -o out/listed-again.exe >/dev/null 2>out/again.err ||
  problem "the same file listed twice was refused: $(cat out/again.err)"
[ "$("$entries" out/listed-again.exe | awk -F '\t' 'tolower($1) == "timer.cfg"' | wc -l)" = 1 ] ||
  problem "the file listed twice is not in the package once: $("$entries" out/listed-again.exe | cut -f 1 | tr '\n' ' ')"
# A read-only file at -o's path is never replaced (as on Windows; root's
# rename would replace it).
mkdir -p out/readonly
printf 'old package' >out/readonly/x.exe
chmod 444 out/readonly/x.exe
status=0
build -o out/readonly/x.exe >/dev/null 2>out/readonly.err || status=$?
[ "$status" = 1 ] || problem "a read-only package path: exit code $status, not 1"
[ "$(cat out/readonly.err)" = "out/readonly/x.exe: 書き込めません: Permission denied" ] ||
  problem "a read-only package path said: $(cat out/readonly.err)"
[ "$(cat out/readonly/x.exe)" = "old package" ] && [ "$(ls -A out/readonly)" = x.exe ] ||
  problem "a read-only package path: the old file changed or files were left beside it"
# The unlisted new file, answered as the window's Yes.
"$tool" "$work/unlisted/example.ini" "${common[@]}" -o out/unlisted.exe --yes >/dev/null 2>out/unlisted.err ||
  problem "--yes did not go on: $(cat out/unlisted.err)"
grep -q "追加: 無い表.dll" out/unlisted.err || problem "--yes did not warn of the unlisted file"
"$tool" "$work/unlisted/example.ini" "${common[@]}" -o out/unlisted.exe --yes --quiet >out/unlisted.txt 2>&1 ||
  problem "--yes --quiet failed"
[ ! -s out/unlisted.txt ] || problem "--yes --quiet printed: $(cat out/unlisted.txt)"

step "signing"
if command -v osslsigncode >/dev/null; then
  SOURCE_DATE_EPOCH=1700000000 build -o out/signed1.exe --sign "$work/cert.pem" "$work/key.pem" >out/signed.txt ||
    problem "signing failed"
  SOURCE_DATE_EPOCH=1700000000 build -o out/signed2.exe --sign "$work/cert.pem" "$work/key.pem" >/dev/null
  cmp out/signed1.exe out/signed2.exe || problem "two signed runs differ"
  grep -q "署名済み" out/signed.txt || problem "the summary does not say signed"
  osslsigncode extract-signature -in out/signed1.exe -out out/signature.der >/dev/null || problem "no signature"
  # Tarvelmond.exe is signed before it is packed: its entry keeps the
  # applier's time and attributes; every other entry is the unsigned build's.
  mkdir -p out/signed.files
  "$entries" out/signed1.exe --extract out/signed.files >out/signed.list
  osslsigncode extract-signature -in out/signed.files/Tarvelmond.exe -out out/applier-signature.der >/dev/null ||
    problem "the packed Tarvelmond.exe is not signed"
  osslsigncode verify -in out/signed.files/Tarvelmond.exe -CAfile "$work/cert.pem" >/dev/null ||
    problem "the packed Tarvelmond.exe's signature does not verify"
  [ "$(grep -v '^Tarvelmond.exe' out/signed.list)" = "$(grep -v '^Tarvelmond.exe' out/epoch.list)" ] ||
    problem "the signed package's other entries differ"
  for n in 6 9 10 11 12; do
    [ "$(field out/signed.list Tarvelmond.exe $n)" = "$(field out/epoch.list Tarvelmond.exe $n)" ] ||
      problem "the signed Tarvelmond.exe's field $n is not the applier's"
  done
  # A timestamp on both signatures, from osslsigncode's own authority (no
  # network): a certificate for time stamping, the time the package's.
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Package test time stamps" \
    -addext "extendedKeyUsage=critical,timeStamping" -keyout "$work/tsa-key.pem" -out "$work/tsa-cert.pem" 2>/dev/null
  SOURCE_DATE_EPOCH=1700000000 build -o out/stamped.exe --sign "$work/cert.pem" "$work/key.pem" \
    --timestamp-authority "$work/tsa-cert.pem" "$work/tsa-key.pem" >/dev/null || problem "timestamping failed"
  mkdir -p out/stamped.files
  "$entries" out/stamped.exe --extract out/stamped.files >/dev/null
  for signed in out/stamped.exe out/stamped.files/Tarvelmond.exe; do
    osslsigncode verify -in "$signed" -CAfile "$work/cert.pem" -TSA-CAfile "$work/tsa-cert.pem" 2>&1 |
      grep -q "Timestamp time: Nov 14 22:13:20 2023 GMT" || problem "$signed carries no timestamp of the package's time"
  done
  # --timestamp URL reaches osslsigncode as -ts URL for both signatures:
  # shown by a stand-in on the search path that notes its arguments.
  mkdir -p "$work/recording"
  real_signer=$(command -v osslsigncode)
  # The stand-in drops -ts before it calls the real signer (no network here).
  cat >"$work/recording/osslsigncode" <<EOS
#!/bin/bash
echo "\$*" >>"$work/recording/calls"
args=()
while [ \$# -gt 0 ]; do
  if [ "\$1" = -ts ]; then shift 2; else args+=("\$1"); shift; fi
done
exec "$real_signer" "\${args[@]}"
EOS
  chmod +x "$work/recording/osslsigncode"
  PATH="$work/recording:$PATH" build -o out/url.exe --sign "$work/cert.pem" "$work/key.pem" \
    --timestamp http://tsa.example/rfc3161 >/dev/null || problem "--timestamp failed"
  [ "$(grep -c -- '-ts http://tsa.example/rfc3161 ' "$work/recording/calls")" = 2 ] ||
    problem "--timestamp did not reach both signatures: $(cat "$work/recording/calls")"
  grep -q -- "-in $work/start/Tarvelmond.exe " "$work/recording/calls" || problem "the applier was not signed first"
  [ "$(ls -A out | grep -c '^\.')" = 0 ] || problem "signing left files: $(ls -A out | grep '^\.')"
  # A PKCS#12 file signs the same.
  openssl pkcs12 -export -passout pass: -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.p12"
  SOURCE_DATE_EPOCH=1700000000 build -o out/signed3.exe --sign "$work/signer.p12" >/dev/null ||
    problem "PKCS#12 signing failed"
  osslsigncode extract-signature -in out/signed3.exe -out out/signature3.der >/dev/null || problem "no PKCS#12 signature"
else
  problem "osslsigncode is not installed (scripts/setup.sh installs it)"
fi

[ $failures = 0 ] || fail "$failures check(s) failed"
echo "build_cli_test: all checks passed"
