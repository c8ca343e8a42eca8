#!/usr/bin/env bash
# The applier under a system code page other than 932 (en_US.UTF-8: code
# page 1252), in a fresh prefix: the test that needs it.
#   other_locale.sh APPLIER_WIN32_TESTS_EXE
set -euo pipefail
[ $# = 1 ] || { echo "usage: other_locale.sh APPLIER_WIN32_TESTS_EXE" >&2; exit 2; }
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
[ -n "${DISPLAY:-}" ] || exec "$scripts/with-display.sh" bash "$0" "$@"
source "$scripts/lib/wine-env.sh"

exe=$(realpath "$1")
build=$(dirname "$exe")
while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
[ "$build" != / ] || { echo "other_locale: no build tree holds $exe" >&2; exit 2; }
wine_env_init "$build"
wine_env_prepare
locale=en_US.UTF-8
if [ ! -f "$WINE_ENV_LOCALE/$locale/LC_CTYPE" ]; then
  # As for the Japanese locale: warnings, and exit 1, with a usable result.
  localedef -i en_US -f UTF-8 "$WINE_ENV_LOCALE/$locale" >/dev/null 2>&1 || true
  [ -f "$WINE_ENV_LOCALE/$locale/LC_CTYPE" ] || { echo "other_locale: localedef $locale failed" >&2; exit 1; }
fi
prefix=$(wine_env_clone)
trap 'wine_env_drop "$prefix"' EXIT

cd "$build"
WINEPREFIX=$prefix LOCPATH=$WINE_ENV_LOCALE LC_ALL=$locale timeout -k 10 600 wine "$(wine_env_dos_path "$exe")" \
  --gtest_also_run_disabled_tests --gtest_filter='OtherLocale.DISABLED_*' </dev/null
