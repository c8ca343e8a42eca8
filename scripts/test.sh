#!/usr/bin/env bash
# Builds everything and runs every test: the native tests (with sanitizers),
# then every Windows test executable under Wine inside one Xvfb session.
# Exits non-zero when anything fails. BUILD_ROOT overrides build/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

bash "$here/setup.sh"
source "$here/lib/build.sh"
source "$here/lib/wine-env.sh"
jobs=$(nproc)

build_native
build_win32

build_step "Wine prefix template and Japanese locale"
wine_env_init "$BUILD_WIN32"
wine_env_prepare

native_status=0
build_step "native tests"
ctest --test-dir "$BUILD_NATIVE" --output-on-failure -j "$jobs" || native_status=$?
build_step "fuzzing (clang, libFuzzer), about 20 s"
bash "$here/../tests/fuzz/run_fuzzers.sh" "$BUILD_ROOT/fuzz" || native_status=1

# One display for the whole Windows session; the tests run one at a time,
# since they share the screen (focus, screenshots).
windows_status=0
build_step "Windows tests under Wine"
"$here/with-display.sh" --screen 1024x768x24 \
  ctest --test-dir "$BUILD_WIN32" --output-on-failure --timeout 1200 || windows_status=$?

verdict() { [ "$1" = 0 ] && echo passed || echo "FAILED"; }
build_step "summary"
echo "native tests:  $(verdict $native_status)   ($BUILD_NATIVE)"
echo "Windows tests: $(verdict $windows_status)   ($BUILD_WIN32, under Wine)"
[ $native_status = 0 ] && [ $windows_status = 0 ]
