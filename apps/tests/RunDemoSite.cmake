# Runs the demo site's host script as scripts/demo does, from a folder of its
# own in the build tree (apps/ linked into it, so the script's relative paths
# resolve and its pictures land in that folder's out/), and checks the run:
# exit status 0, no warning or error line and no script diagnostic, every
# model loaded, every cell drawn, and the three pictures written.
# In a cross build EMULATOR (a list: the emulator and its options) runs it.
#   cmake -DSITEVIEW=<siteview> [-DEMULATOR=<emulator>] -DSOURCE_DIR=<checkout> -DWORK_DIR=<folder>
#         -P RunDemoSite.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required SITEVIEW SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunDemoSite.cmake needs -D${required}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/out)
file(CREATE_LINK ${SOURCE_DIR}/apps ${WORK_DIR}/apps SYMBOLIC)

execute_process(
  COMMAND ${EMULATOR} ${SITEVIEW} script apps/demo/site.script
  WORKING_DIRECTORY ${WORK_DIR}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
file(WRITE ${WORK_DIR}/site.stdout "${output}")

set(failures "")
if(NOT status EQUAL 0)
  list(APPEND failures "exit status ${status}: ${errors}")
endif()
string(REGEX MATCHALL "(^|\n)(log\t[WE]|script)\t[^\n]*" complaints "${output}")
if(complaints)
  list(APPEND failures "complaints:${complaints}")
endif()
string(REGEX MATCHALL "\tReturnOnGltfLoadEnd\t" loads "${output}")
list(LENGTH loads load_count)
string(REGEX MATCHALL "\tReturnDrawSingleGridAndroid\t" cells "${output}")
list(LENGTH cells cell_count)
if(NOT load_count EQUAL 14 OR NOT cell_count EQUAL 3)
  list(APPEND failures "${load_count} models loaded (14 expected), ${cell_count} cells drawn (3 expected)")
endif()
foreach(picture overview building plan)
  if(NOT EXISTS ${WORK_DIR}/out/site-${picture}.png)
    list(APPEND failures "out/site-${picture}.png not written")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "demo site (output in ${WORK_DIR}/site.stdout):\n${failures}")
endif()
