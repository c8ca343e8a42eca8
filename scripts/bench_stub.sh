#!/usr/bin/env bash
# Benchmark of the self-extracting stub under Wine, in one run:
#
#   scripts/bench_stub.sh [BUILD_DIR] [ENTRIES] [LIMIT_SECONDS]
#       (default build/win32, 100000 entries, 1200 s)
#
# Makes a package of ENTRIES empty entries (and its command) from the built
# sfxstub.exe, starts it and prints how long until its progress window is up
# and until it is done: every entry checked in each of its three passes,
# written and removed again. A run longer than LIMIT_SECONDS is ended and
# said so.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)
build=${1:-$source/build/win32}
entries=${2:-100000}
limit=${3:-1200}

bash "$here/setup.sh"
source "$here/lib/build.sh"
configure_win32_tree "$build"
ninja -C "$build" stub_bench unlha_sfx >/dev/null
bench=$(find "$build" -name stub_bench.exe | head -n 1)
WINE_RUN_TIMEOUT=$((limit + 300)) "$here/wine-run.sh" "$bench" 'w:\bin' "$entries" "$limit" </dev/null | tr -d '\r'
