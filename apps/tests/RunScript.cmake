# Runs one scripted test: `siteview script NAME.script` in SCRIPT_DIR, then
# compares its standard output with NAME.expected byte for byte, its exit
# status with NAME.status (0 when absent) and its standard error with
# NAME.stderr (only when present). What the run printed is kept in OUTPUT_DIR
# as NAME.stdout and NAME.stderr, and a difference is shown with diff -u.
#   cmake -DSITEVIEW=<siteview> [-DEMULATOR=<emulator>] -DSCRIPT_DIR=<folder> -DNAME=<name> -DOUTPUT_DIR=<folder>
#         [-DHARNESS_DATA=<folder>] -P RunScript.cmake
# In a cross build EMULATOR (a list: the emulator and its options) runs it.
# With HARNESS_DATA the script runs on the developer harness (`script
# --harness`, with the options in NAME.options when present), and before the
# comparison the output has that folder written as $HARNESS_DATA/ and the
# harness server's loopback address, whose port changes from run to run, as
# $TEST_SERVER.
cmake_minimum_required(VERSION 3.25)

foreach(required SITEVIEW SCRIPT_DIR NAME OUTPUT_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunScript.cmake needs -D${required}=...")
  endif()
endforeach()

set(options "")
if(DEFINED HARNESS_DATA)
  set(options --harness)
  # NAME.options, when present, holds further options of the harness run
  # (--seed N), separated by spaces.
  if(EXISTS ${SCRIPT_DIR}/${NAME}.options)
    file(READ ${SCRIPT_DIR}/${NAME}.options extra_options)
    string(STRIP "${extra_options}" extra_options)
    separate_arguments(extra_options UNIX_COMMAND "${extra_options}")
    list(APPEND options ${extra_options})
  endif()
endif()
execute_process(
  COMMAND ${EMULATOR} ${SITEVIEW} script ${options} ${NAME}.script
  WORKING_DIRECTORY ${SCRIPT_DIR}
  OUTPUT_VARIABLE actual_stdout
  ERROR_VARIABLE actual_stderr
  RESULT_VARIABLE actual_status)
if(DEFINED HARNESS_DATA)
  string(REPLACE "${HARNESS_DATA}" "$HARNESS_DATA/" actual_stdout "${actual_stdout}")
  string(REGEX REPLACE "http://127\\.0\\.0\\.1:[0-9]+" "$TEST_SERVER" actual_stdout "${actual_stdout}")
endif()

file(MAKE_DIRECTORY ${OUTPUT_DIR})
file(WRITE ${OUTPUT_DIR}/${NAME}.stdout "${actual_stdout}")
file(WRITE ${OUTPUT_DIR}/${NAME}.stderr "${actual_stderr}")
find_program(DIFF diff)

# Shows how an actual output differs from the expected file.
function(show_difference expected_file actual_file)
  if(DIFF)
    execute_process(COMMAND ${DIFF} -u ${expected_file} ${actual_file})
  else()
    file(READ ${actual_file} actual)
    message(NOTICE "${actual_file}:\n${actual}")
  endif()
endfunction()

set(failures "")

file(READ ${SCRIPT_DIR}/${NAME}.expected expected_stdout)
if(NOT actual_stdout STREQUAL expected_stdout)
  string(APPEND failures " standard output differs;")
  show_difference(${SCRIPT_DIR}/${NAME}.expected ${OUTPUT_DIR}/${NAME}.stdout)
endif()

set(expected_status 0)
if(EXISTS ${SCRIPT_DIR}/${NAME}.status)
  file(READ ${SCRIPT_DIR}/${NAME}.status expected_status)
  string(STRIP "${expected_status}" expected_status)
endif()
if(NOT actual_status STREQUAL expected_status)
  string(APPEND failures " exit status ${actual_status}, expected ${expected_status};")
endif()

if(EXISTS ${SCRIPT_DIR}/${NAME}.stderr)
  file(READ ${SCRIPT_DIR}/${NAME}.stderr expected_stderr)
  if(NOT actual_stderr STREQUAL expected_stderr)
    string(APPEND failures " standard error differs;")
    show_difference(${SCRIPT_DIR}/${NAME}.stderr ${OUTPUT_DIR}/${NAME}.stderr)
  endif()
endif()

if(failures)
  message(FATAL_ERROR "script ${NAME}:${failures} the run's output is in ${OUTPUT_DIR}")
endif()
