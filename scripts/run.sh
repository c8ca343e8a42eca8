#!/usr/bin/env bash
# Builds the Windows programs and starts SetTarvelmond under Wine in its start
# folder (build/win32/start: the program with UNLHA32.DLL, Tarvelmond.exe and
# the example project, when they exist). With a DISPLAY the window shows
# there; without one it runs in a private Xvfb, a screenshot of the first
# window it shows goes to build/run/screenshot.png, and the program is ended.
# BUILD_ROOT overrides build/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# The packages first: the private display below needs xvfb-run, which a fresh
# machine gets from them.
[ -n "${RUN_CAPTURE:-}" ] || bash "$here/setup.sh"
# No display: the whole run in a private one, ending with a screenshot.
if [ -z "${DISPLAY:-}" ]; then
  RUN_CAPTURE=1 exec "$here/with-display.sh" "$0" "$@"
fi

source "$here/lib/build.sh"
source "$here/lib/wine-env.sh"
build_win32
wine_env_init "$BUILD_WIN32"
wine_env_prepare

build_step "start folder"
start_folder=$BUILD_WIN32/start
mkdir -p "$start_folder"
# The example project; its paths name the start folder as the program sees
# it (the build tree is drive w:).
[ -x "$BUILD_SOURCE/authoring/example/prepare_start_folder.sh" ] &&
  "$BUILD_SOURCE/authoring/example/prepare_start_folder.sh" "$start_folder" 'w:\start'
for file in SetTarvelmond.exe SetTarvelmond.html Tarvelmond.exe UNLHA32.DLL; do
  [ -f "$BUILD_WIN32/bin/$file" ] && cp "$BUILD_WIN32/bin/$file" "$start_folder/"
done
program=$start_folder/SetTarvelmond.exe
args=()
if [ ! -f "$program" ]; then
  program=$BUILD_WIN32/tests/authoring_core/authoring_core_tests.exe
  args=(--gtest_brief=1)
  echo "SetTarvelmond.exe is not built yet; starting what exists instead: $program"
fi
echo "start folder: $start_folder"
ls "$start_folder"

prefix=$(wine_env_clone)
trap 'wine_env_drop "$prefix"' EXIT

cd "$start_folder"
if [ -z "${RUN_CAPTURE:-}" ]; then
  # A real desktop: let its window manager frame the windows.
  sed -i 's/^"Managed"="N"/"Managed"="Y"/' "$prefix/user.reg"
  build_step "starting $(basename "$program") on $DISPLAY"
  wine_env_run "$prefix" "$program" "${args[@]}" </dev/null
  exit 0
fi

# The private display: a screenshot of the first window, then stop.

build_step "starting $(basename "$program") in Xvfb $DISPLAY (no display here)"
wine_env_run "$prefix" "$program" "${args[@]}" </dev/null &
program_pid=$!

# A top-level window that is mapped and larger than a tooltip.
shown_window() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | awk '
      /Map State:/ {viewable = ($3 == "IsViewable")}
      /Width:/ {w = $2} /Height:/ {h = $2}
      END {exit !(viewable && w > 50 && h > 50)}' && return 0
  done
  return 1
}
found=0
for _ in $(seq 120); do
  if shown_window; then found=1; break; fi
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.5
done
mkdir -p "$BUILD_ROOT/run"
screenshot=$BUILD_ROOT/run/screenshot.png
if [ $found = 1 ]; then
  sleep 2  # let it finish painting
  import -window root "$screenshot"
  echo "screenshot of what $(basename "$program") shows: $screenshot"
else
  wait "$program_pid" && status=0 || status=$?
  echo "$(basename "$program") showed no window (exit status $status)"
  [ "$(basename "$program")" != SetTarvelmond.exe ] || exit 1
  exit $status
fi
wine_env_tool "$prefix" wineserver -k 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
