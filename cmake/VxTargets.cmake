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
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  vx_target_defaults(${target})
endfunction()

# vx_add_tests(<target> LIBS <libs...>)
# Builds every *.cpp of the calling folder into one test executable registered with CTest.
function(vx_add_tests target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT VX_BUILD_TESTS)
    return()
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${_sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${target} PRIVATE VX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  vx_target_defaults(${target})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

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
