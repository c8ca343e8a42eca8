#!/usr/bin/env bash
# Makes common/file_name_table.cpp again: the file name rule's table, asked
# of the platform itself (tests/common/win32/make_file_name_table.cpp, run
# under Wine in the Japanese locale). Run it when the rule should follow
# another platform's conversion; the Windows test common_tests
# (FileNameRule.*) compares the checked-in table with the platform's own
# decisions over every character.
# make_file_name_table.sh [BUILD_WIN32]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/build.sh"
build=${1:-$BUILD_WIN32}
configure_win32_tree "$build"
cmake --build "$build" --target make_file_name_table
# The program writes into a folder of the build tree (Wine's drive w:).
mkdir -p "$build/table"
"$here/wine-run.sh" "$build/tests/common/make_file_name_table.exe" 'w:\table\file_name_table.cpp'
cp "$build/table/file_name_table.cpp" "$BUILD_SOURCE/common/file_name_table.cpp"
echo "written: common/file_name_table.cpp"
