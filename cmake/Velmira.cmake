# Helpers shared by every folder's CMakeLists.txt.
#
# A folder of the layout is one library with its tests in test/ beside it,
# and maybe fuzz targets in fuzz/:
#
#   velmira_library(zandric_foo SOURCES foo.cpp bar.cpp DEPS zandric_util)
#   velmira_tests(LIBS zandric_foo)
#   velmira_fuzz(zandric-foo-reader-fuzz SOURCES fuzz/foo_reader_fuzz.cpp LIBS zandric_foo)
#
# - velmira_tests makes one GoogleTest executable of the folder's
#   test/*_test.cpp, <folder>_tests after the last component of the folder's
#   path ('-' read as '_'), and one CTest test per test/<name>_test.cpp, named
#   <folder>_<name>_test, that runs the tests of that file:
#   lib/zandric/src/util/test/irep_test.cpp becomes util_irep_test, which runs
#   util_tests --test-source=irep_test.cpp (a second folder of one name puts
#   its parent's name in front: src/util's is src_util_tests). A new test file needs no edit here
#   (cmake picks it up when it runs again). Tests include the shared test support (lib/testing)
#   as <testing/...>; with -DBUILD_TESTING=OFF no test is configured.
# - DEPS and LIBS name targets of the same folder or of folders listed before
#   it in VELMIRA_FOLDERS (top CMakeLists.txt): a name that is no target, or a
#   target of a later (higher) folder, is a configure error. Outside libraries
#   go in as imported targets (GTest::gtest) or full paths (find_library).
#   An #include of a header of a later folder is one too
#   (velmira_check_includes, at the end of this file).
# - velmira_tests(LIBS ... MARLCC) lets the folder's tests start from C source:
#   they are built after marlcc and know its path, so that
#   lib/testing/marlcc_program.h can compile C text into a goto binary with it
#   and read that back (see there). In a build without src/marlcc
#   (VELMIRA_ONLY) such tests skip themselves.
# - velmira_fuzz makes a libFuzzer target, only with -DVELMIRA_FUZZ=ON (clang;
#   every library is then instrumented, so use a build folder of its own).
# - velmira_bench makes a Google Benchmark target, only under bench/ with
#   -DVELMIRA_BENCH=ON.

# The calling folder, relative to the top of the tree.
function(velmira_folder out)
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# Records that target `name` of the calling folder links `deps`, for
# velmira_check_links.
function(velmira_record_links name)
  velmira_folder(dir)
  set_property(GLOBAL PROPERTY VELMIRA_FOLDER_OF_${name} ${dir})
  foreach(dep ${ARGN})
    set_property(GLOBAL APPEND PROPERTY VELMIRA_LINKS "${name}|${dep}")
  endforeach()
endfunction()

# velmira_library(name [SOURCES ...] [DEPS ...])
# A library for one folder (shared or static, by VELMIRA_SHARED_LIBS); its
# folder is the include root so that headers are included as "file.h" within
# it and as "folder/file.h" from outside.
# Without SOURCES the folder is header only (an interface library).
function(velmira_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT L_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    if(L_DEPS)
      target_link_libraries(${name} INTERFACE ${L_DEPS})
    endif()
    velmira_record_links(${name} ${L_DEPS})
    return()
  endif()
  add_library(${name} ${VELMIRA_LIBRARY_TYPE} ${L_SOURCES})
  target_compile_options(${name} PRIVATE ${VELMIRA_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(L_DEPS)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  endif()
  velmira_record_links(${name} ${L_DEPS})
endfunction()

# The shared test support: header-only, linked by every test.
if(BUILD_TESTING)
  add_library(velmira_testing INTERFACE)
  target_include_directories(velmira_testing INTERFACE ${PROJECT_SOURCE_DIR}/lib)
  target_link_libraries(velmira_testing INTERFACE GTest::gtest Threads::Threads)
  # The headers nearly every test includes, compiled once into a precompiled
  # header that every test reuses (the test sources share one set of flags).
  file(WRITE ${PROJECT_BINARY_DIR}/velmira_test_pch.cpp "")
  add_library(velmira_test_pch OBJECT ${PROJECT_BINARY_DIR}/velmira_test_pch.cpp)
  target_compile_options(velmira_test_pch PRIVATE ${VELMIRA_WARNINGS} ${VELMIRA_TEST_FLAGS})
  target_link_libraries(velmira_test_pch PRIVATE velmira_testing)
  target_precompile_headers(velmira_test_pch PRIVATE
    <gtest/gtest.h> <util/std_expr.h> <util/std_types.h> <util/std_code.h>
    <util/arith_tools.h> <util/namespace.h> <util/context.h> <util/config.h>
    <string> <vector> <map> <set> <sstream> <iostream> <functional> <memory>)
endif()

# The slowest tests' run times, which velmira_tests gives them as COST.
include(${CMAKE_CURRENT_LIST_DIR}/test_costs.cmake)

# The main of every folder's test executable (see lib/testing/test_main.cpp).
if(BUILD_TESTING)
  add_library(velmira_test_main OBJECT ${PROJECT_SOURCE_DIR}/lib/testing/test_main.cpp)
  target_compile_options(velmira_test_main PRIVATE ${VELMIRA_WARNINGS} ${VELMIRA_TEST_FLAGS})
  target_link_libraries(velmira_test_main PRIVATE GTest::gtest)
endif()

# Test sources compile as one translation unit per folder (the unity
# source of cmake/test_unity.cmake): each costs about a second of fixed
# work (the test framework's templates, the headers' inline functions), a
# dozen times what most of them add, so a folder's 30 sources take 10 s
# together instead of 140 s apart. -DVELMIRA_TEST_UNITY=OFF compiles each
# alone (into the same executable).
option(VELMIRA_TEST_UNITY "Compile each folder's test sources as one translation unit" ON)

# velmira_tests(LIBS ... [SOURCES ...] [MARLCC])
# The folder's test executable <folder>_tests, of all its test/*_test.cpp and
# the helper SOURCES, linking LIBS; and one CTest test per test source,
# <folder>_<name>_test, which runs the tests that source defines.
function(velmira_tests)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(T "MARLCC" "" "LIBS;SOURCES" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  string(REPLACE "-" "_" folder ${folder})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test/*_test.cpp)
  set(exe ${folder}_tests)
  # two folders of one name (lib/zandric/src/util, src/util): the later one
  # takes its parent's name in front
  if(TARGET ${exe})
    get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
    get_filename_component(parent ${parent} NAME)
    set(exe ${parent}_${folder}_tests)
  endif()
  if(VELMIRA_TEST_UNITY)
    set(unity ${CMAKE_CURRENT_BINARY_DIR}/${exe}_unity.cpp)
    list(JOIN tests "|" sources)
    add_custom_command(OUTPUT ${unity}
      COMMAND ${CMAKE_COMMAND} -DOUT=${unity} -DSOURCES=${sources}
        -P ${PROJECT_SOURCE_DIR}/cmake/test_unity.cmake
      DEPENDS ${tests} ${PROJECT_SOURCE_DIR}/cmake/test_unity.cmake
      COMMENT "Writing the test sources of ${folder} as one" VERBATIM)
    add_executable(${exe} ${unity} ${T_SOURCES})
    # gcc takes the included sources for headers, and a fixture in an
    # anonymous namespace for a type a header shares; each source is
    # included once, so the warning says nothing here
    target_compile_options(${exe} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  else()
    add_executable(${exe} ${tests} ${T_SOURCES})
  endif()
  # the sources are one unit already, or stay apart
  set_target_properties(${exe} PROPERTIES UNITY_BUILD OFF)
  target_compile_options(${exe} PRIVATE ${VELMIRA_WARNINGS} ${VELMIRA_TEST_FLAGS})
  # quoted includes of the sources' own folder, as the unity source names them
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/test)
  # The shared header holds the framework's data model; the layers below it
  # (the big integers) are tested without it.
  if(NOT folder STREQUAL "big_int")
    target_precompile_headers(${exe} REUSE_FROM velmira_test_pch)
  endif()
  target_link_libraries(${exe} PRIVATE ${T_LIBS} velmira_testing velmira_test_main)
  velmira_record_links(${exe} ${T_LIBS})
  if(T_MARLCC)
    set_property(GLOBAL APPEND PROPERTY VELMIRA_MARLCC_TESTS ${exe})
  endif()
  foreach(t ${tests})
    get_filename_component(n ${t} NAME_WE)
    set(name ${folder}_${n})
    add_test(NAME ${name} COMMAND ${exe} --test-source=${n}.cpp)
    # 77: every test of the file skipped itself (lib/testing/test_main.cpp)
    set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                                            SKIP_RETURN_CODE 77)
    list(FIND VELMIRA_TEST_COSTS ${name} at)
    if(at GREATER_EQUAL 0)
      math(EXPR at "${at} + 1")
      list(GET VELMIRA_TEST_COSTS ${at} cost)
      set_tests_properties(${name} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# velmira_grammar(name OUT)
# Generates the calling folder's grammar (parser.y, with the token header
# parser.hpp) and scanner (scanner.l) into its build folder with bison and
# flex; OUT receives the generated sources, which are compiled without the
# project's warnings. Whatever includes parser.hpp needs the build folder
# as an include directory.
function(velmira_grammar name out)
  find_package(BISON 3.0 REQUIRED)
  find_package(FLEX 2.6 REQUIRED)
  bison_target(${name}_grammar ${CMAKE_CURRENT_SOURCE_DIR}/parser.y
    ${CMAKE_CURRENT_BINARY_DIR}/parser.cpp
    DEFINES_FILE ${CMAKE_CURRENT_BINARY_DIR}/parser.hpp
    COMPILE_FLAGS "-Wall")
  flex_target(${name}_scanner ${CMAKE_CURRENT_SOURCE_DIR}/scanner.l
    ${CMAKE_CURRENT_BINARY_DIR}/scanner.cpp)
  add_flex_bison_dependency(${name}_scanner ${name}_grammar)
  set(generated ${BISON_${name}_grammar_OUTPUTS} ${FLEX_${name}_scanner_OUTPUTS})
  set_source_files_properties(${generated} PROPERTIES COMPILE_OPTIONS "-w")
  set(${out} ${generated} PARENT_SCOPE)
endfunction()

# velmira_fuzz(name SOURCES ... LIBS ...)
# A libFuzzer target; nothing unless VELMIRA_FUZZ is on.
function(velmira_fuzz name)
  if(NOT VELMIRA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE ${VELMIRA_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  velmira_record_links(${name} ${F_LIBS})
endfunction()

# velmira_bench(name SOURCES ... LIBS ...)
function(velmira_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${VELMIRA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  velmira_record_links(${name} ${B_LIBS})
endfunction()

# The former one-test helper; its tests are now found by velmira_tests.
function(velmira_test)
  message(FATAL_ERROR "velmira_test() is gone: call velmira_tests(LIBS ...) once per folder "
                      "(see the top of cmake/Velmira.cmake)")
endfunction()

# Adds the folders `dirs` (paths from the top of the tree), each of which must
# hold a CMakeLists.txt and be one of VELMIRA_FOLDERS.
function(velmira_add_folders)
  foreach(dir ${ARGN})
    if(NOT dir IN_LIST VELMIRA_FOLDERS)
      message(FATAL_ERROR "${dir} is not one of VELMIRA_FOLDERS in CMakeLists.txt")
    endif()
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "VELMIRA_FOLDERS lists ${dir}, but ${dir}/CMakeLists.txt does not exist")
    endif()
    add_subdirectory(${dir})
    set_property(GLOBAL APPEND PROPERTY VELMIRA_ADDED_FOLDERS ${dir})
  endforeach()
endfunction()

# Checks every link recorded by the helpers above: a plain name must be a
# target, and a target of a folder of VELMIRA_FOLDERS may link only targets
# of its own folder or of folders listed before it.
function(velmira_check_links)
  get_property(links GLOBAL PROPERTY VELMIRA_LINKS)
  foreach(link ${links})
    string(REPLACE "|" ";" pair "${link}")
    list(GET pair 0 user)
    list(GET pair 1 dep)
    get_property(user_dir GLOBAL PROPERTY VELMIRA_FOLDER_OF_${user})
    if(NOT TARGET ${dep})
      if(dep MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(SEND_ERROR "${user_dir}: ${user} links ${dep}, which is no target; "
                           "add the folder that makes it to the build (VELMIRA_ONLY), or mend the name")
      endif()
      continue()
    endif()
    get_property(dep_dir GLOBAL PROPERTY VELMIRA_FOLDER_OF_${dep})
    list(FIND VELMIRA_FOLDERS "${user_dir}" user_pos)
    list(FIND VELMIRA_FOLDERS "${dep_dir}" dep_pos)
    if(user_pos GREATER_EQUAL 0 AND dep_pos GREATER user_pos)
      message(SEND_ERROR "${user_dir}: ${user} links ${dep} of ${dep_dir}, a folder that comes "
                         "later in VELMIRA_FOLDERS; a folder links only folders before it")
    endif()
  endforeach()
endfunction()

# Gives the tests declared with velmira_tests(... MARLCC) the path of the
# marlcc executable (VELMIRA_MARLCC) and builds marlcc before them; called
# once all folders are added, as marlcc is the last of them.
function(velmira_connect_marlcc)
  if(NOT TARGET marlcc)
    return()
  endif()
  get_property(tests GLOBAL PROPERTY VELMIRA_MARLCC_TESTS)
  foreach(t ${tests})
    add_dependencies(${t} marlcc)
    target_compile_definitions(${t} PRIVATE VELMIRA_MARLCC="$<TARGET_FILE:marlcc>")
  endforeach()
endfunction()

# Checks the #include lines of every source and header of the folders in the
# build the way velmira_check_links checks their links: an include that
# resolves into a folder that comes later in VELMIRA_FOLDERS than the folder
# of the including file stops the configuration. A file belongs to the
# innermost folder of VELMIRA_FOLDERS that holds it (the tests in its test/
# included). An include resolves as the compiler resolves it: a quoted name
# first beside the including file; then the roots every target has, in
# their order (lib/zandric/src, src, lib); then a folder's own root (as
# "cudd.h" from lib/ddpackage), that of the including folder first. So
# <util/...> is the framework's lib/zandric/src/util when that folder holds
# the file and src/util only otherwise: src/util comes late in the order,
# and a framework folder that names one of its headers includes upwards.
# Names found nowhere in the source tree are outside headers or generated
# ones (parser.hpp, in the build folder of the folder that generates and
# includes it), and files outside the folders (lib/testing, bench) are not
# checked; neither are the test tools that tests run (marlcc, the test model
# checkers), which are programs, not includes.
function(velmira_check_includes)
  get_property(folders GLOBAL PROPERTY VELMIRA_ADDED_FOLDERS)
  set(roots lib/zandric/src src lib)
  # the folders, innermost first, for finding the folder of a path
  set(by_depth ${VELMIRA_FOLDERS})
  list(SORT by_depth ORDER DESCENDING)
  set(files "")
  foreach(dir ${folders})
    file(GLOB_RECURSE found RELATIVE ${PROJECT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/${dir}/*.h ${PROJECT_SOURCE_DIR}/${dir}/*.hpp ${PROJECT_SOURCE_DIR}/${dir}/*.cpp
      ${PROJECT_SOURCE_DIR}/${dir}/*.cc ${PROJECT_SOURCE_DIR}/${dir}/*.c ${PROJECT_SOURCE_DIR}/${dir}/*.y
      ${PROJECT_SOURCE_DIR}/${dir}/*.l)
    list(APPEND files ${found})
  endforeach()
  list(REMOVE_DUPLICATES files)
  foreach(f ${files})
    velmira_folder_of(${f} "${by_depth}" user_dir)
    if(NOT user_dir IN_LIST folders)
      continue() # a file of a nested folder that is not in the build
    endif()
    list(FIND VELMIRA_FOLDERS "${user_dir}" user_pos)
    file(STRINGS ${PROJECT_SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(here ${f} DIRECTORY)
    foreach(line ${lines})
      if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(name ${CMAKE_MATCH_2})
      set(candidates "")
      if(CMAKE_MATCH_1 STREQUAL "\"")
        list(APPEND candidates ${here})
      endif()
      list(APPEND candidates ${roots} ${user_dir} ${VELMIRA_FOLDERS})
      set(target "")
      foreach(c ${candidates})
        if(EXISTS ${PROJECT_SOURCE_DIR}/${c}/${name} AND NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${c}/${name})
          set(target ${c}/${name})
          break()
        endif()
      endforeach()
      if(NOT target)
        continue()
      endif()
      velmira_folder_of(${target} "${by_depth}" dep_dir)
      list(FIND VELMIRA_FOLDERS "${dep_dir}" dep_pos)
      if(dep_pos GREATER user_pos)
        message(SEND_ERROR "${user_dir}: ${f} includes ${target} of ${dep_dir}, a folder that comes "
                           "later in VELMIRA_FOLDERS; a folder includes only folders before it")
      endif()
    endforeach()
  endforeach()
endfunction()

# The innermost of the folders `by_depth` (innermost first) that holds
# `path` (relative to the top), or "" when none does.
function(velmira_folder_of path by_depth out)
  get_filename_component(path ${path} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
  foreach(dir ${by_depth})
    string(LENGTH "${dir}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${dir}/")
      set(${out} ${dir} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()
