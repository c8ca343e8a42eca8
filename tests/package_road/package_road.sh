#!/usr/bin/env bash
# The road of one package with the real programs, each Windows step in a
# fresh Wine prefix of its own:
#   package_road.sh road|release TEST_EXE
# road:    the programs of bin/ in a fresh start folder with the example
#          project; ALL作成, 圧縮 then 自動起動設定, a build whose listed file
#          was deleted, a name refused, a rebuild after a failed one with a
#          row removed; the payloads checked with lha and 7z; then the package
#          run on another machine (a fresh prefix) with the old files on d:.
# release: the release zip made by cpack, unpacked into a fresh folder, the
#          tool started from there makes a package; its payload is checked.
# LOCALE (default ja_JP.UTF-8) is the author's and the user's locale, and
# with it the system's ANSI code page (see scripts/lib/wine-env.sh):
#   package_road.sh road TEST_EXE en_US.UTF-8
set -euo pipefail
usage="usage: package_road.sh road|release TEST_EXE [LOCALE]"
mode=${1:?$usage}
exe=$(realpath "${2:?$usage}")
locale=${3:-ja_JP.UTF-8}
export WINE_ENV_LANG=$locale
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
source "$source_tree/scripts/lib/wine-env.sh"

build=$(dirname "$exe")
while [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
wine_env_init "$build"
bin=$build/bin

work=$(dirname "$exe")/$mode
[ "$locale" = ja_JP.UTF-8 ] || work=$work-${locale%%.*}
rm -rf "$work"
mkdir -p "$work/out"
out=$work/out

step() { printf '\n--- %s\n' "$*"; }
fail() { echo "package_road: $*" >&2; exit 1; }

case $mode in
  road)
    start=$work/start
    mkdir -p "$start"
    cp "$bin/SetTarvelmond.exe" "$bin/SetTarvelmond.html" "$bin/Tarvelmond.exe" "$bin/UNLHA32.DLL" "$start/"
    filter='MakePackage.*'
    ;;
  release)
    step "release zip (cpack)"
    (cd "$build" && cpack -G ZIP -B "$work/cpack" >/dev/null)
    zip=$work/cpack/SetTarvelmond-1.00-win32.zip
    [ -f "$zip" ] || fail "no $zip"
    unzip -l "$zip"
    unzip -q "$zip" -d "$work/unpacked"
    start=$work/unpacked/SetTarvelmond-1.00-win32
    for file in SetTarvelmond.exe UNLHA32.DLL Tarvelmond.exe SetTarvelmond.html README.txt tarvelmond-build.exe sfxstub.exe; do
      [ -f "$start/$file" ] || fail "the zip lacks $file"
    done
    filter='MakePackage.CreateAllMakesTheExecutable'
    ;;
  *) fail "unknown mode $mode" ;;
esac

"$source_tree/authoring/example/prepare_start_folder.sh" "$start" "$(wine_env_dos_path "$start")"
# One more old file for the item the user applies, named with a 0x5C trail byte.
bash "$here/add_trail_byte_pair.sh" "$start"
export ROAD_START ROAD_OUT ROAD_EXAMPLE
ROAD_START=$(wine_env_dos_path "$start")
ROAD_OUT=$(wine_env_dos_path "$out")
ROAD_EXAMPLE=$(wine_env_dos_path "$source_tree/authoring/example/new")

step "making the packages (Wine, fresh prefix, $locale)"
"$source_tree/scripts/wine-run.sh" "$exe" --gtest_filter="$filter"

# The package is the stub's image with the archive as its last section
# (".lzh"): the stub's sections unchanged, the archive after them.
stub=$bin/sfxstub.exe
stub_size=$(stat -c %s "$stub")
stub_headers=$((0x$(i686-w64-mingw32-objdump -p "$stub" | sed -n 's/^SizeOfHeaders\s*//p')))
check_payload() {
  local package=$1 name=$2
  shift 2
  step "payload of $name: lha and 7z"
  cmp -i "$stub_headers" -n $((stub_size - stub_headers)) "$stub" "$package" ||
    fail "$name does not hold the stub's sections"
  # Outside readers find the archive in the package itself.
  local tested
  # lha exits 0 on a bad header, so what it tested is counted.
  tested=$(lha t "$package" | tr '\r' '\n' | grep -c 'Tested' || true)
  [ "$tested" = $# ] || fail "lha t tested $tested entries of $name, not $#"
  7z t -tlzh "$package" >"$work/$name.7z.txt" || { cat "$work/$name.7z.txt"; fail "7z t refused $name"; }
  grep -q '^Everything is Ok' "$work/$name.7z.txt" || fail "7z t: $name"
  local payload=$work/$name.lzh
  7z e -so "$package" .lzh >"$payload" || fail "7z finds no .lzh section in $name"
  [ "$(stat -c %s "$payload")" -gt 0 ] || fail "7z finds an empty .lzh section in $name"
  # 7z lists the names as their code page 932 bytes (lha masks them).
  local listing
  listing=$(7z l -slt "$payload" | sed -n 's/^Path = //p' | tail -n +2 | iconv -f CP932 -t UTF-8)
  echo "$listing"
  local extracted=$work/$name.extracted
  mkdir -p "$extracted"
  (cd "$extracted" && lha x "$payload" >/dev/null)
  local file
  for file in "$@"; do
    grep -qxF -- "$(basename "$file")" <<<"$listing" || fail "$name does not list $(basename "$file")"
    local inside
    inside=$extracted/$(basename "$file" | iconv -f UTF-8 -t CP932)
    if [ "$(basename "$file")" = Tarvelmond.ver ]; then
      # The version list of the build that made this package (the start
      # folder keeps the last build's): its header, then one NEW line per pair.
      [ "$(head -n 1 "$inside")" = $'TVER 1\r' ] || fail "$name: Tarvelmond.ver has no header"
      [ "$(tail -n +2 "$inside" | grep -cv '^NEW [0-9]* [0-9]* [0-9]* [0-9a-f]\{64\}'$'\r''$')" = 0 ] ||
        fail "$name: Tarvelmond.ver holds other lines than NEW lines: $(cat "$inside")"
      continue
    fi
    cmp "$file" "$inside" || fail "$name: $(basename "$file") differs from the listed file"
  done
  [ "$(find "$extracted" -type f | wc -l)" = $# ] || fail "$name holds more than its $# files"
}
example=$source_tree/authoring/example/new
package_files=("$example/sound.dat" "$example/timer.cfg" "$example/タイマー説明書.txt"
               "$start/Tarvelmond.exe" "$start/Tarvelmond.txt" "$start/Tarvelmond.ver" "$start/\$")
check_payload "$out/package.exe" package "${package_files[@]}"
# A package of a few small files, the applier in it, stays within 80 KiB
# (64 KiB until the applier's undo hardening, version checks, deltas and
# unattended run came: docs/performance.md).
package_size=$(stat -c %s "$out/package.exe")
echo "package.exe: $package_size bytes"
[ "$package_size" -le 81920 ] || fail "package.exe is $package_size bytes, more than 80 KiB"
[ "$mode" = road ] || exit 0
# 圧縮 then 自動起動設定: the applier's files without the version list, which
# only ALL作成's plan makes.
check_payload "$out/two-step.exe" two-step "$example/sound.dat" "$example/timer.cfg" "$example/タイマー説明書.txt" \
  "$start/Tarvelmond.exe" "$start/Tarvelmond.txt" "$start/\$"
# Made after a failed build and the removal of タイマー説明書.txt.
check_payload "$out/rebuilt.exe" rebuilt "$example/sound.dat" "$example/timer.cfg" \
  "$start/Tarvelmond.exe" "$start/Tarvelmond.txt" "$start/Tarvelmond.ver" "$start/\$"

step "running the package on another machine (Wine, fresh prefix, $locale)"
"$source_tree/scripts/wine-run.sh" "$exe" --gtest_filter='RunPackage.*:PackageScreenshots.*'
