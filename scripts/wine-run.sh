#!/usr/bin/env bash
# Runs one Windows exe under Wine: wine-run.sh EXE [args]
# (CTest's CMAKE_CROSSCOMPILING_EMULATOR). It uses the Wine environment of
# the build tree that holds EXE (or WINE_ENV_BUILD_DIR), in a fresh clone of
# its template prefix that is removed afterwards (kept with WINE_KEEP_RUN=1),
# with the Japanese locale. Without a DISPLAY it starts its own Xvfb.
# WINE_RUN_TIMEOUT (seconds, default 840) ends a program that hangs.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: wine-run.sh EXE [args]" >&2; exit 2; }

[ -n "${DISPLAY:-}" ] || exec "$(dirname "$0")/with-display.sh" "$0" "$@"

source "$(dirname "$0")/lib/wine-env.sh"

exe=$(realpath "$1")
shift
build=${WINE_ENV_BUILD_DIR:-}
if [ -z "$build" ]; then
  build=$(dirname "$exe")
  while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
  [ "$build" != / ] || { echo "wine-run: no build tree holds $exe; set WINE_ENV_BUILD_DIR" >&2; exit 2; }
fi
wine_env_init "$build"
wine_env_prepare

prefix=$(wine_env_clone)
cleanup() { [ "${WINE_KEEP_RUN:-0}" = 1 ] && echo "wine-run: kept $prefix" >&2 || wine_env_drop "$prefix"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

# Our own limit, below CTest's: a hung program is then ended with its whole
# prefix (wineserver -k) instead of being left behind.
status=0
WINE_ENV_TIMEOUT=${WINE_RUN_TIMEOUT:-840} wine_env_run "$prefix" "$exe" "$@" </dev/null || status=$?
[ $status != 124 ] || echo "wine-run: $(basename "$exe") ran longer than ${WINE_RUN_TIMEOUT:-840} s and was stopped" >&2
exit $status
