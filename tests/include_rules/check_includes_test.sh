#!/usr/bin/env bash
# Cases of scripts/check_includes.sh on small trees made here: each case
# starts from a tree that keeps every rule, changes one file, and expects the
# check to pass or to fail naming the breach. Then --graph on that tree.
set -euo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree that keeps every rule: a portable core, a Win32 folder that uses it
# and links Windows libraries.
make_tree() {
  local tree=$1
  rm -rf "$tree"
  mkdir -p "$tree"/{common/win32,authoring/core,authoring/win32,applier/core,applier/win32,archiver/lzh}
  printf '#pragma once\n' >"$tree/common/path_text.h"
  printf '#include "common/path_text.h"\n' >"$tree/common/path_text.cpp"
  printf 'add_library(common_core STATIC path_text.cpp)\n' >"$tree/common/CMakeLists.txt"
  printf '#pragma once\n#include <windows.h>\n#include "common/path_text.h"\n' >"$tree/common/win32/wide_text.h"
  printf 'add_library(common_win32 STATIC wide_text.cpp)\ntarget_link_libraries(common_win32 PUBLIC common_core comctl32)\n' \
    >"$tree/common/win32/CMakeLists.txt"
  printf '#pragma once\n#include "common/path_text.h"\n' >"$tree/authoring/core/model.h"
  printf '#include "authoring/core/model.h"\n#include <vector>\n' >"$tree/authoring/core/model.cpp"
  printf '# The model.\nadd_library(authoring_core STATIC model.cpp)\ntarget_link_libraries(authoring_core PUBLIC common_core)\n' \
    >"$tree/authoring/core/CMakeLists.txt"
  printf '#include <windows.h>\n#include "authoring/core/model.h"\n#include "common/win32/wide_text.h"\n' \
    >"$tree/authoring/win32/main.cpp"
  printf 'add_executable(SetTarvelmond WIN32 main.cpp)\ntarget_link_libraries(SetTarvelmond PRIVATE authoring_core common_win32 user32)\n' \
    >"$tree/authoring/win32/CMakeLists.txt"
  printf 'add_library(applier_core STATIC reader.cpp)\ntarget_link_libraries(applier_core PUBLIC common_core)\n' \
    >"$tree/applier/core/CMakeLists.txt"
  printf 'add_library(applier_win32 STATIC dialogs.cpp)\n' >"$tree/applier/win32/CMakeLists.txt"
  printf 'add_library(lzh_reader STATIC crc16.cpp)\ntarget_link_libraries(lzh_reader PUBLIC common_core)\n' \
    >"$tree/archiver/lzh/CMakeLists.txt"
}

# run_case NAME EXPECTED_STATUS EXPECTED_TEXT (empty: no text asked for)
run_case() {
  local name=$1 expected_status=$2 expected_text=$3 status=0 output
  output=$(bash "$check" "$work/tree" 2>&1) || status=$?
  if [ "$status" != "$expected_status" ] || [[ -n $expected_text && $output != *"$expected_text"* ]]; then
    echo "FAIL $name: status $status (expected $expected_status), output:" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

tree=$work/tree

make_tree "$tree"
run_case "a tree that keeps every rule passes" 0 "no Win32 library in a portable core"

make_tree "$tree"
printf '#include <Windows.h>\n' >>"$tree/authoring/core/model.cpp"
run_case "a portable file including windows.h fails" 1 "authoring/core/model.cpp includes a Windows header"

make_tree "$tree"
printf '#include "common/win32/wide_text.h"\n' >>"$tree/common/path_text.cpp"
run_case "a portable file including a Win32 file fails" 1 "portable common/path_text.cpp includes the Win32 file common/win32/wide_text.h"

make_tree "$tree"
printf '#include "authoring/core/model.h"\n' >>"$tree/common/path_text.h"
run_case "an include cycle fails" 1 "include cycle"

make_tree "$tree"
printf 'target_link_libraries(authoring_core PRIVATE user32)\n' >>"$tree/authoring/core/CMakeLists.txt"
run_case "a core linking a Windows system library fails" 1 "portable authoring_core (authoring/core/CMakeLists.txt) links the Win32 library user32"

make_tree "$tree"
printf 'target_link_libraries(common_core\n  PUBLIC # the wide texts\n  common_win32)\n' >>"$tree/common/CMakeLists.txt"
run_case "common linking a target of a Win32 folder, over several lines, fails" 1 "portable common_core (common/CMakeLists.txt) links the Win32 library common_win32"

make_tree "$tree"
printf 'target_link_libraries(lzh_reader PUBLIC -lKernel32)\n' >>"$tree/archiver/lzh/CMakeLists.txt"
run_case "the format library linking -lKernel32 fails" 1 "links the Win32 library -lKernel32"

make_tree "$tree"
printf 'if(WIN32)\n  target_link_libraries(applier_core PUBLIC applier_win32)\nendif()\n' \
  >>"$tree/applier/core/CMakeLists.txt"
run_case "a core linking its program's Win32 target, only on Windows, fails" 1 "portable applier_core (applier/core/CMakeLists.txt) links the Win32 library applier_win32"

make_tree "$tree"
printf '# target_link_libraries(authoring_core PUBLIC user32)\n' >>"$tree/authoring/core/CMakeLists.txt"
run_case "a commented-out link is no link" 0 ""

# --graph FOLDER: one line per file of the folder, with the project files it
# includes (system headers left out), a file without any included too.
make_tree "$tree"
expected='authoring/core/model.cpp -> authoring/core/model.h
authoring/core/model.h -> common/path_text.h
authoring/win32/main.cpp -> authoring/core/model.h common/win32/wide_text.h'
for folder in authoring authoring/; do
  graph=$(bash "$check" --graph "$folder" "$tree")
  if [ "$graph" != "$expected" ]; then
    printf 'FAIL --graph %s gave:\n%s\n' "$folder" "$graph" >&2
    failures=$((failures + 1))
  else
    echo "ok   --graph $folder"
  fi
done
graph=$(bash "$check" --graph common "$tree")
if [ "$graph" != 'common/path_text.cpp -> common/path_text.h
common/path_text.h ->
common/win32/wide_text.h -> common/path_text.h' ]; then
  printf 'FAIL --graph common gave:\n%s\n' "$graph" >&2
  failures=$((failures + 1))
else
  echo "ok   --graph common"
fi
status=0
bash "$check" --graph no_such_folder "$tree" 2>/dev/null || status=$?
if [ "$status" != 2 ]; then
  echo "FAIL --graph of a missing folder exited $status (expected 2)" >&2
  failures=$((failures + 1))
else
  echo "ok   --graph of a missing folder"
fi

[ "$failures" = 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
