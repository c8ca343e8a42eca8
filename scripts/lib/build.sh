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

# build_tree DIR [cmake options]: configure once, then build everything.
build_tree() {
  local dir=$1
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$BUILD_SOURCE" -B "$dir" -G Ninja "$@" >/dev/null
  fi
  cmake --build "$dir"
}

build_native() {
  build_step "native build ($BUILD_NATIVE)"
  build_tree "$BUILD_NATIVE"
}

build_win32() {
  build_step "Windows build, MinGW-w64 i686 ($BUILD_WIN32)"
  build_tree "$BUILD_WIN32" -DCMAKE_TOOLCHAIN_FILE="$BUILD_SOURCE/cmake/mingw-i686.cmake"
}
