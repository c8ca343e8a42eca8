#!/usr/bin/env bash
# other_locale.sh DIR: runs DIR/package.exe and DIR/damaged.exe (made by
# sfx_tests) under LC_ALL=en_US.UTF-8, where the system's ANSI code page is
# 1252 and the user's UI language English: the entries named with 0x5C trail
# bytes (予定表.exe, ソース.txt) extract under their own names, and the
# damaged package's message is the English one.
set -euo pipefail
dir=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/wine-env.sh"
build=$dir
while [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
wine_env_init "$build"
wine_env_prepare
locales=$dir/locale
mkdir -p "$locales"
[ -f "$locales/en_US.UTF-8/LC_CTYPE" ] || localedef -i en_US -f UTF-8 "$locales/en_US.UTF-8" >/dev/null 2>&1 || true
[ -f "$locales/en_US.UTF-8/LC_CTYPE" ] || { echo "localedef en_US.UTF-8 failed" >&2; exit 1; }
prefix=$(wine_env_clone)
trap 'wine_env_drop "$prefix"' EXIT
[ -n "${DISPLAY:-}" ] || { echo "other_locale.sh needs a display (run it inside with-display.sh)" >&2; exit 2; }
run() {  # run NAME SECONDS: the package copied onto c: and started there, its message boxes traced
  # (a box is never answered: the run ends after SECONDS)
  cp "$dir/$1" "$prefix/drive_c/$1"
  WINEPREFIX=$prefix LOCPATH=$locales LC_ALL=en_US.UTF-8 SFX_RECORD='C:\rec' SFX_EXIT=7 WINEDEBUG=+msgbox \
    timeout -k 5 "$2" wine "C:\\$1" 2>&1 | grep -a 'msgbox' || true
}
fail() { echo "other_locale: $*" >&2; exit 1; }
mkdir -p "$prefix/drive_c/rec"
boxes=$(run package.exe 60)
[ -z "$boxes" ] || fail "the package showed: $boxes"
# The folder the command ran in (kept: $Flag=7), seen from the host.
cwd=$(tr -d '\r' <"$prefix/drive_c/rec/cwd.txt")
case "$cwd" in [Cc]:\\*) ;; *) fail "the command ran in $cwd" ;; esac
folder=$prefix/drive_c/$(printf '%s' "${cwd:3}" | tr '\\' /)
for name in 予定表.exe ソース.txt empty.dat noise.bin; do
  [ -f "$folder/$name" ] || fail "$name was not extracted under its name: $(ls "$folder" 2>&1)"
done
cmp -s "$dir/../sfx_record_command.exe" "$folder/予定表.exe" || fail "予定表.exe differs"
boxes=$(run damaged.exe 10)
grep -qF 'L"The package is damaged and cannot be extracted."' <<<"$boxes" || fail "the damaged package showed: $boxes"
echo "under en_US.UTF-8: the names extracted as they are, the English message shown"
