#!/usr/bin/env bash
# with_links.sh EXE [args]: runs a Windows test executable in a fresh prefix
# of its build tree while a helper on the host makes symbolic links for it:
# Wine cannot make one from inside, and follows a Unix symbolic link as
# Windows follows a junction, so one stands in for a junction. The test
# writes a request N.req into the folder TVM_LINK_REQUESTS names (two UTF-8
# lines: the link's Windows path, the target's), and waits for N.done; what
# is at the link's path is moved away first (to PATH.moved), as another
# process would move it.
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
[ -n "${DISPLAY:-}" ] || exec "$scripts/with-display.sh" bash "$0" "$@"
source "$scripts/lib/wine-env.sh"
exe=$(realpath "${1:?usage: with_links.sh EXE [args]}")
shift
build=$(dirname "$exe")
while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
wine_env_init "$build"
wine_env_prepare
prefix=$(wine_env_clone)
requests=$prefix/drive_c/tvm_links
mkdir -p "$requests"
helper=
trap '[ -z "$helper" ] || kill "$helper" 2>/dev/null; wine_env_drop "$prefix"' EXIT

# A Windows path of the prefix as a host path: the drive's link, then the rest.
host_path() {
  local path=${1%$'\r'}
  local drive
  drive=$(readlink -f "$prefix/dosdevices/$(printf '%s' "${path:0:1}" | tr 'A-Z' 'a-z'):")
  local rest=${path:3}
  printf '%s/%s' "$drive" "${rest//\\//}"
}
serve() {
  while :; do
    for request in "$requests"/*.req; do
      [ -f "$request" ] || continue
      { IFS= read -r link; IFS= read -r target; } <"$request"
      link=$(host_path "$link")
      target=$(host_path "$target")
      [ ! -e "$link" ] && [ ! -L "$link" ] || mv "$link" "$link.moved"
      ln -s "$target" "$link"
      mv "$request" "${request%.req}.done"
    done
    sleep 0.1
  done
}
serve &
helper=$!
cd "$build"
TVM_LINK_REQUESTS='c:\tvm_links' WINE_ENV_TIMEOUT=600 wine_env_run "$prefix" "$exe" "$@" </dev/null
