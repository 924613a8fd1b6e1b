# Configures a scratch copy of a few folders of the tree with one dependency
# that runs upwards and expects the configuration to fail with the check's
# message (cmake -P, from the test of the top CMakeLists.txt):
#   -DSOURCE=<top of the tree> -DSCRATCH=<folder to use> -DCASE=include|link
# The copy holds the lowest folders and src/dd, and VELMIRA_ONLY builds
# them without tests; the framework's util then includes a header of src/dd
# (CASE include) or links velmira_dd (CASE link).
set(folders lib/ddpackage lib/zandric/src/big-int lib/zandric/src/util src/dd)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/tree)
file(COPY ${SOURCE}/CMakeLists.txt ${SOURCE}/cmake DESTINATION ${SCRATCH}/tree)
foreach(f ${folders})
  get_filename_component(parent ${SCRATCH}/tree/${f} DIRECTORY)
  file(COPY ${SOURCE}/${f} DESTINATION ${parent})
endforeach()

set(util ${SCRATCH}/tree/lib/zandric/src/util)
if(CASE STREQUAL "include")
  file(APPEND ${util}/irep.cpp "#include <dd/dd_cudd.h>\n")
  string(CONCAT expected "lib/zandric/src/util: lib/zandric/src/util/irep.cpp includes src/dd/dd_cudd.h of src/dd, a "
               "folder that comes later in VELMIRA_FOLDERS; a folder includes only folders before it")
elseif(CASE STREQUAL "link")
  file(READ ${util}/CMakeLists.txt text)
  string(REPLACE "DEPS zandric_big_int)" "DEPS zandric_big_int velmira_dd)" changed "${text}")
  if(changed STREQUAL text)
    message(FATAL_ERROR "lib/zandric/src/util/CMakeLists.txt no longer declares its library as expected")
  endif()
  file(WRITE ${util}/CMakeLists.txt "${changed}")
  string(CONCAT expected "lib/zandric/src/util: zandric_util links velmira_dd of src/dd, a folder that comes later in "
               "VELMIRA_FOLDERS; a folder links only folders before it")
else()
  message(FATAL_ERROR "CASE is include or link")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SCRATCH}/tree -B ${SCRATCH}/build -DBUILD_TESTING=OFF
          "-DVELMIRA_ONLY=lib/ddpackage\\;lib/zandric/src/big-int\\;lib/zandric/src/util\\;src/dd"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
# the message is wrapped at the terminal's width: compare without line breaks
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}${err}")
string(REGEX REPLACE "[ \t\r\n]+" " " expected "${expected}")
file(REMOVE_RECURSE ${SCRATCH})
if(status EQUAL 0)
  message(FATAL_ERROR "the scratch tree configured although ${CASE} runs upwards:\n${out}${err}")
endif()
string(FIND "${flat}" "${expected}" at)
if(at LESS 0)
  message(FATAL_ERROR "the configuration failed without the message\n  ${expected}\n${out}${err}")
endif()
