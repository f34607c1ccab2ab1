# Test helpers, for builds with SITEVIEW_TESTS on.
#
# siteview_add_test(NAME SOURCES... LIBS...): one GoogleTest binary per folder,
# registered with CTest. In a cross build CTest runs it (and every test that
# names an executable target) through CMAKE_CROSSCOMPILING_EMULATOR. A
# parameterised test is named by its instance name only (NO_PRETTY_VALUES), so
# that the name never shows the parameter's bytes; parameter types give
# themselves a PrintTo for GoogleTest's own listing.
#
# Tests that start an executable themselves prefix it with the emulator:
# SITEVIEW_TEST_EMULATOR is that prefix as a CMake list (empty natively),
# SITEVIEW_TEST_EMULATOR_COMMAND as one shell-quoted command line prefix.
function(siteview_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

set(SITEVIEW_TEST_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})
set(SITEVIEW_TEST_EMULATOR_COMMAND "")
foreach(word ${SITEVIEW_TEST_EMULATOR})
  string(REPLACE "'" "'\\''" word "${word}")
  string(APPEND SITEVIEW_TEST_EMULATOR_COMMAND "'${word}' ")
endforeach()
