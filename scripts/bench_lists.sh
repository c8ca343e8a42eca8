#!/usr/bin/env bash
# Benchmark of the list fills of both programs, in one run under Wine:
#
#   scripts/bench_lists.sh [BUILD_DIR]      (default build/win32)
#
# Runs list_bench.exe in a fresh test prefix (its files on the fixed drive
# d:) and prints one table row per case: our time (the real code on visible
# windows, until the rows are painted) and the floor (the same rows through
# the same messages into a hidden list view), best of five alternating runs
# each, and their ratio. Without a display it runs in a private Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)
build=${1:-$source/build/win32}

if [ -z "${DISPLAY:-}" ]; then
  exec "$here/with-display.sh" bash "$0" "$@"
fi

bash "$here/setup.sh"

source "$here/lib/build.sh"
configure_win32_tree "$build"
ninja -C "$build" list_bench >/dev/null
bench=$(find "$build" -name list_bench.exe | head -n 1)

source "$here/lib/wine-env.sh"
wine_env_init "$build"
wine_env_prepare
prefix=$(wine_env_clone)
trap 'wine_env_drop "$prefix"' EXIT

(cd "$build" && wine_env_run "$prefix" "$bench" 'd:\bench' </dev/null | tr -d '\r')
