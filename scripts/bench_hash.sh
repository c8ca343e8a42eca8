#!/usr/bin/env bash
# Benchmark of the applier's content check, in one run under Wine:
#
#   scripts/bench_hash.sh [BUILD_DIR]      (default build/win32)
#
# Writes FILES files of MEGABYTES each (default 8 of 32 MB) on the fixed
# drive d: of a fresh test prefix, then times, best of five, a plain read of
# them in the check's chunks and the check itself (CheckFileState: each
# file read whole through SHA-256, as the search's thread does for a file of
# a size the package knows), and prints both speeds and their ratio. Goal:
# hashing at 300 MB/s or more.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)
build=${1:-$source/build/win32}

bash "$here/setup.sh"
source "$here/lib/build.sh"
configure_win32_tree "$build"
ninja -C "$build" hash_bench >/dev/null
bench=$(find "$build" -name hash_bench.exe | head -n 1)

source "$here/lib/wine-env.sh"
wine_env_init "$build"
wine_env_prepare
prefix=$(wine_env_clone)
trap 'wine_env_drop "$prefix"' EXIT
wine_env_run "$prefix" "$bench" 'd:\hashbench' "${FILES:-8}" "${MEGABYTES:-32}" </dev/null | tr -d '\r'
