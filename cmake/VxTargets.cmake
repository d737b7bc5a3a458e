# Helpers for the per-library layout: include/ public headers, src/ sources (src/linux/ for the Linux
# implementations), tests/ one GoogleTest executable per library.

# vx_add_library(<target> [SOURCE_DIRS <dirs...>] [DEPS <libs...>] [PRIVATE_DEPS <libs...>])
# Sources are every *.cpp below the source folders (default: src/ of the calling folder).
function(vx_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCE_DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_SOURCE_DIRS)
    set(ARG_SOURCE_DIRS src)
  endif()
  set(_sources)
  foreach(_dir IN LISTS ARG_SOURCE_DIRS)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.cpp)
    list(APPEND _sources ${_found})
  endforeach()
  add_library(${target} STATIC ${_sources})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${VX_UNITY_LIBS} UNITY_BUILD_BATCH_SIZE ${VX_UNITY_BATCH_SIZE})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  vx_target_defaults(${target})
endfunction()

# vx_add_tests(<target> LIBS <libs...> [SHARDS <n>])
# Builds every *.cpp of the calling folder into one test executable. CTest runs the program once (or in
# <n> shards that run side by side), not once per test: starting a sanitized process costs more than most
# tests. GoogleTest still names every failing test in the output. No precompiled header: with unity builds
# a program has a few units, and building the header cost more than it saved them.
function(vx_add_tests target)
  cmake_parse_arguments(ARG "" "SHARDS" "LIBS" ${ARGN})
  if(NOT VX_BUILD_TESTS)
    return()
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${_sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${target} PRIVATE VX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${VX_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE ${VX_UNITY_BATCH_SIZE})
  vx_test_defaults(${target})
  vx_register_test_program(${target} SHARDS ${ARG_SHARDS})
endfunction()

# vx_lsan_suppressions(<target>): the sanitized build's LeakSanitizer suppressions (cmake/lsan.supp) built
# into a program, so that it reports by hand or as a child of a test what it reports under CTest, which
# passes the file by name. JACK's client library leaks its metadata database (Berkeley DB) when another
# JACK server of the machine deletes the database's files while it opens them, in the test programs and
# the services they start.
function(vx_lsan_suppressions target)
  if(NOT VX_SANITIZE)
    return()
  endif()
  set(_source ${CMAKE_BINARY_DIR}/generated/VxLsanSuppressions.cpp)
  if(NOT TARGET vx_lsan_suppressions)
    file(READ ${CMAKE_SOURCE_DIR}/cmake/lsan.supp VX_LSAN_SUPPRESSIONS)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CMAKE_SOURCE_DIR}/cmake/lsan.supp)
    file(CONFIGURE OUTPUT ${_source} @ONLY
         CONTENT "// Generated from cmake/lsan.supp.\nextern \"C\" const char* __lsan_default_suppressions()\n{\n    return R\"vxsupp(@VX_LSAN_SUPPRESSIONS@)vxsupp\";\n}\n")
    add_library(vx_lsan_suppressions OBJECT ${_source})
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:vx_lsan_suppressions>)
endfunction()

# vx_register_test_program(<target> [SHARDS <n>] [ARGS <args...>]): one CTest entry per shard of a
# GoogleTest program ("<target>" or "<target>.<i>of<n>"), with the sanitizer options of the test build.
function(vx_register_test_program target)
  cmake_parse_arguments(ARG "" "SHARDS" "ARGS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(_env "ASAN_OPTIONS=detect_leaks=1" "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp"
           "UBSAN_OPTIONS=print_stacktrace=1" "GTEST_COLOR=no")
  vx_lsan_suppressions(${target})
  math(EXPR _last "${ARG_SHARDS} - 1")
  foreach(_index RANGE ${_last})
    if(ARG_SHARDS EQUAL 1)
      set(_name ${target})
      set(_shard_env)
    else()
      math(EXPR _number "${_index} + 1")
      set(_name ${target}.${_number}of${ARG_SHARDS})
      set(_shard_env "GTEST_TOTAL_SHARDS=${ARG_SHARDS}" "GTEST_SHARD_INDEX=${_index}")
    endif()
    # Each program gets a /dev/shm of its own, so the JACK servers of programs running side by side do not
    # share JACK's server list and metadata files.
    add_test(NAME ${_name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/own-shm $<TARGET_FILE:${target}> --gtest_brief=1
                                   ${ARG_ARGS})
    set_tests_properties(${_name} PROPERTIES ENVIRONMENT "${_env};${_shard_env}")
  endforeach()
endfunction()

# Test programs compile their sources in batches of eight (unity builds): every test source pays GoogleTest's
# and the standard library's code generation once per batch instead of once per file. Each test file keeps
# its names in a namespace named after the file, so files of one batch cannot collide.
option(VX_UNITY_LIBS "Compile libraries as unity builds" ON)
# 0 puts all sources of a target into one unit: a way to find every pair of file-local names that clash.
set(VX_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unit of a unity build")
option(VX_UNITY_TESTS "Compile test programs as unity builds" ON)

# vx_add_benchmark(<target> <sources...> LIBS <libs...>): built with the project, run by `make bench`.
function(vx_add_benchmark target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT VX_BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark_main Threads::Threads)
  vx_target_defaults(${target})
  set_property(GLOBAL APPEND PROPERTY VX_BENCHMARKS ${target})
endfunction()
