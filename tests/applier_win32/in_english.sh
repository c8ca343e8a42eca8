#!/usr/bin/env bash
# Runs a Windows test executable under Wine as a user whose interface
# language is English (the C locale), in a fresh clone of the build tree's
# prefix: in_english.sh EXE [args]. Wine takes the language from the
# locale it starts in, never from a Windows environment block, so this
# cannot be had from inside a test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/wine-env.sh"
exe=$(realpath "${1:?usage: in_english.sh EXE [args]}")
shift
build=$(dirname "$exe")
while [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
wine_env_init "$build"
wine_env_prepare
prefix=$(wine_env_clone)
trap 'wine_env_drop "$prefix"' EXIT
dos=$(wine_env_dos_path "$exe")
cd "$build"
WINEPREFIX=$prefix LC_ALL=C.UTF-8 LANG=C.UTF-8 timeout -k 10 600 wine "$dos" "$@" </dev/null
