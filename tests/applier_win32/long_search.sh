#!/usr/bin/env bash
# The applier's long search under Wine: a tree of 1,200,000 empty files in
# 12,000 folders on d: of a fresh prefix, made on the host (inside Wine it
# would take minutes), then the test that needs it:
#   long_search.sh APPLIER_WIN32_TESTS_EXE
set -euo pipefail
[ $# = 1 ] || { echo "usage: long_search.sh APPLIER_WIN32_TESTS_EXE" >&2; exit 2; }
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
[ -n "${DISPLAY:-}" ] || exec "$scripts/with-display.sh" bash "$0" "$@"
source "$scripts/lib/wine-env.sh"

exe=$(realpath "$1")
build=$(dirname "$exe")
while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
[ "$build" != / ] || { echo "long_search: no build tree holds $exe" >&2; exit 2; }
wine_env_init "$build"
wine_env_prepare
prefix=$(wine_env_clone)
trap 'wine_env_drop "$prefix"' EXIT

python3 - "$prefix/drives/d/tvm_long" <<'PY'
import os, sys
root = sys.argv[1]
for folder in range(12000):
    path = os.path.join(root, "dir%04d" % folder)
    os.makedirs(path)
    for k in range(100):
        open(os.path.join(path, "f%03d.dat" % k), "w").close()
PY

cd "$build"
TVM_LONG_SEARCH_TREE='d:\tvm_long' WINE_ENV_TIMEOUT=600 wine_env_run "$prefix" "$exe" \
  --gtest_also_run_disabled_tests --gtest_filter='EndToEnd.DISABLED_*' </dev/null
