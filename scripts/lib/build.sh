# Configure and build steps shared by test.sh and run.sh: a library, sourced
# (source scripts/lib/build.sh), not a command.
# BUILD_ROOT (default: build/ in the source tree) holds native/ and win32/;
# BUILD_NATIVE and BUILD_WIN32 name either tree on its own.

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  echo "scripts/lib/build.sh is a library for the other scripts (source it); to build and test run scripts/test.sh" >&2
  exit 2
fi

BUILD_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_ROOT=$(mkdir -p "${BUILD_ROOT:-$BUILD_SOURCE/build}" && cd "${BUILD_ROOT:-$BUILD_SOURCE/build}" && pwd)
BUILD_NATIVE=${BUILD_NATIVE:-$BUILD_ROOT/native}
BUILD_WIN32=${BUILD_WIN32:-$BUILD_ROOT/win32}

BUILD_START=${BUILD_START:-$(date +%s)}
build_step() { printf '\n=== %s  [%s s]\n' "$*" $(($(date +%s) - BUILD_START)); }

# configure_tree DIR [cmake options]: configure once; a tree with a cache
# keeps its options.
configure_tree() {
  local dir=$1
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$BUILD_SOURCE" -B "$dir" -G Ninja "$@" >/dev/null
  fi
}
# The kinds of tree the scripts build in: the Windows one (MinGW-w64 i686),
# and a native one for timings (optimised, without sanitizers).
configure_win32_tree() { configure_tree "$1" -DCMAKE_TOOLCHAIN_FILE="$BUILD_SOURCE/cmake/mingw-i686.cmake"; }
configure_timing_tree() { configure_tree "$1" -DTARVELMOND_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release; }

# build_tree DIR [cmake options]: configure once, then build everything.
build_tree() {
  configure_tree "$@"
  cmake --build "$1"
}

build_native() {
  build_step "native build ($BUILD_NATIVE)"
  build_tree "$BUILD_NATIVE"
}

build_win32() {
  build_step "Windows build, MinGW-w64 i686 ($BUILD_WIN32)"
  configure_win32_tree "$BUILD_WIN32"
  build_tree "$BUILD_WIN32"
}
