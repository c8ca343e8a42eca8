#!/usr/bin/env bash
# Benchmark of the checks that compare every name of a package with the
# others (the stub's and "s"'s package check, the list check of ALL作成 and
# tarvelmond-build), for 10,000, 40,000 and 100,000 distinct names:
#
#   scripts/bench_names.sh [COUNT]
#
# Built natively without sanitizers (Release) in $BUILD_ROOT/bench, as
# scripts/bench_cli.sh builds the command-line tool; the figures are printed,
# never compared with a goal.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)

bash "$here/setup.sh"
source "$here/lib/build.sh"

bench=$BUILD_ROOT/bench
configure_timing_tree "$bench"
ninja -C "$bench" name_check_bench >/dev/null
"$bench/tests/name_check_bench" "$@"
