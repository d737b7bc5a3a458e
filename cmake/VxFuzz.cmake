# Fuzz targets for readers of outside data (containers, catalogues, pictures, templates).
#
# vx_add_fuzz_target(<name> SOURCES <files...> LIBS <libs...> CORPUS <dir> [INCLUDES <dirs...>])
#   INCLUDES: private include folders (a library's inner parts that the target reaches). The sources define `extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t)`.
#   Every build: <name>_replay runs the entry point over each file of the corpus folder and is registered
#   with CTest, so the committed corpus is replayed by `make test` (under the sanitizers of that build).
#   With -DVX_FUZZ=ON and Clang: <name> is also built as a libFuzzer program. Run it on a copy of the
#   corpus, for example `build/fuzz/.../<name> -max_total_time=60 <scratch-corpus> <committed-corpus>`.
option(VX_FUZZ "Build libFuzzer programs (needs Clang)" OFF)

if(VX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "VX_FUZZ needs Clang; only the corpus-replay tests are built")
    set(VX_FUZZ_LIBFUZZER OFF)
  else()
    set(VX_FUZZ_LIBFUZZER ON)
    # Coverage instrumentation for everything linked into the fuzz programs.
    add_compile_options(-fsanitize=fuzzer-no-link)
    if(NOT VX_SANITIZE)
      add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
      add_link_options(-fsanitize=address,undefined)
    endif()
  endif()
endif()

set(VX_FUZZ_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/fuzz/VxFuzzReplayMain.cpp)

function(vx_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT IS_ABSOLUTE "${ARG_CORPUS}")
    set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
  endif()
  if(VX_BUILD_TESTS)
    add_executable(${name}_replay ${ARG_SOURCES} ${VX_FUZZ_REPLAY_MAIN})
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
    target_include_directories(${name}_replay PRIVATE ${ARG_INCLUDES})
    vx_target_defaults(${name}_replay)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${ARG_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  endif()
  if(VX_FUZZ_LIBFUZZER)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    vx_target_defaults(${name})
  endif()
endfunction()
