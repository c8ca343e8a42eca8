#!/usr/bin/env bash
# Tests of the real Tarvelmond.exe that need a prefix prepared from the
# host, each in a fresh prefix of the build tree:
#   prefix_runs.sh long-search  APPLIER_WIN32_TESTS_EXE
#     a tree of 2,400,000 empty files in 24,000 folders on d:, made on the
#     host (inside Wine it would take minutes), for a search of many seconds;
#   prefix_runs.sh other-locale APPLIER_WIN32_TESTS_EXE
#     the system's code page 1252 (en_US.UTF-8) instead of 932.
set -euo pipefail
[ $# = 2 ] || { echo "usage: prefix_runs.sh long-search|other-locale APPLIER_WIN32_TESTS_EXE" >&2; exit 2; }
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
[ -n "${DISPLAY:-}" ] || exec "$scripts/with-display.sh" bash "$0" "$@"
source "$scripts/lib/wine-env.sh"

kind=$1
exe=$(realpath "$2")
build=$(dirname "$exe")
while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
[ "$build" != / ] || { echo "prefix_runs: no build tree holds $exe" >&2; exit 2; }
wine_env_init "$build"
wine_env_prepare
prefix=$(wine_env_clone)
trap 'wine_env_drop "$prefix"' EXIT
cd "$build"

case $kind in
  long-search)
    python3 - "$prefix/drives/d/tvm_long" <<'PY'
import os, sys
root = sys.argv[1]
for folder in range(24000):
    path = os.path.join(root, "dir%04d" % folder)
    os.makedirs(path)
    for k in range(100):
        open(os.path.join(path, "f%03d.dat" % k), "w").close()
PY
    TVM_LONG_SEARCH_TREE='d:\tvm_long' WINE_ENV_TIMEOUT=600 wine_env_run "$prefix" "$exe" \
      --gtest_also_run_disabled_tests --gtest_filter='EndToEnd.DISABLED_*' </dev/null
    ;;
  other-locale)
    locale=en_US.UTF-8
    if [ ! -f "$WINE_ENV_LOCALE/$locale/LC_CTYPE" ]; then
      # As for the Japanese locale: warnings, and exit 1, with a usable result.
      localedef -i en_US -f UTF-8 "$WINE_ENV_LOCALE/$locale" >/dev/null 2>&1 || true
      [ -f "$WINE_ENV_LOCALE/$locale/LC_CTYPE" ] || { echo "prefix_runs: localedef $locale failed" >&2; exit 1; }
    fi
    WINEPREFIX=$prefix LOCPATH=$WINE_ENV_LOCALE LC_ALL=$locale timeout -k 10 600 wine "$(wine_env_dos_path "$exe")" \
      --gtest_also_run_disabled_tests --gtest_filter='OtherLocale.DISABLED_*' </dev/null
    ;;
  *) echo "prefix_runs: no run named $kind" >&2; exit 2 ;;
esac
