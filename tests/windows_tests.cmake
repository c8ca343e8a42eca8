# Windows test executables: GoogleTest programs that CTest runs under Wine
# through scripts/wine-run.sh (a fresh clone of the build tree's Wine prefix
# per run, Japanese locale, the build tree on drive w:).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)

# add_windows_test(NAME SOURCES file... [LIBRARIES lib...])
# Builds NAME.exe with gtest_main and the harness (tests/harness/harness.h)
# and registers it with CTest.
function(add_windows_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE win_test_harness gtest_main ${ARG_LIBRARIES})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()
