# Fuzz targets for readers of outside data (containers, catalogues, pictures, templates).
#
# vx_add_fuzz_target(<name> SOURCES <files...> LIBS <libs...> CORPUS <dir> [INCLUDES <dirs...>]
#                    [DEFAULTS <libFuzzer flags...>] [SMOKE])
#   INCLUDES: private include folders (a library's inner parts that the target reaches). The sources define `extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t)`.
#   Every build: <name>_replay runs the entry point over each file of the corpus folder and is registered
#   with CTest, so the committed corpus is replayed by `make test` (under the sanitizers of that build),
#   with a fresh read-only home that the replay must leave untouched (VxFuzzReplay.cmake).
#   With -DVX_FUZZ=ON and Clang: <name> is also built as a libFuzzer program. Run it on a copy of the
#   corpus, for example `build/fuzz/.../<name> -max_total_time=60 -artifact_prefix=<scratch>/
#   <scratch>/corpus <committed-corpus>`, so that findings stay out of the checkout.
#   DEFAULTS: flags the libFuzzer program starts with; its command line overrides them.
#   SMOKE (one target): in every Clang build with tests, the libFuzzer program linked as the fuzz build
#   links it (<name>_smoke where the fuzz build's programs are not made) fuzzes a few seconds from the
#   committed corpus as the CTest test <name>_smoke, so that a link or start-up change that breaks
#   libFuzzer's driver fails `make test`.
if(VX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "VX_FUZZ needs Clang; only the corpus-replay tests are built")
    set(VX_FUZZ_LIBFUZZER OFF)
  else()
    set(VX_FUZZ_LIBFUZZER ON)
    # Coverage instrumentation for everything linked into the fuzz programs. Optimised as the sanitized
    # build is (-Og is Clang's -O1), whatever the build type: unoptimised, the instrumented code ran the
    # style-sheet grammar and the map handlers' templates tens of times slower, a few inputs a second.
    # Line tables name the source lines of a finding's stack.
    add_compile_options(-fsanitize=fuzzer-no-link)
    if(NOT VX_SANITIZE)
      add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -O1 -gline-tables-only)
      add_link_options(-fsanitize=address,undefined)
    endif()
    # Every sanitizer report ends the program: a runtime error that printed and went on would leave the
    # input unsaved and the run counted as clean, since libFuzzer keeps only inputs that crash.
    add_compile_options(-fno-sanitize-recover=all)
  endif()
endif()

# The link of a libFuzzer program, in the fuzz build and in the smoke test of the other Clang builds.
set(VX_FUZZ_LINK_OPTIONS ${VX_SANITIZED_LINK_OPTIONS} -fsanitize=fuzzer)

set(VX_FUZZ_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/fuzz/VxFuzzReplayMain.cpp)
# The targets' shared helpers (VxFuzzScratch.h, on the foundation's test helpers).
set(VX_FUZZ_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/fuzz)
set(VX_FUZZ_SMOKE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/fuzz/VxFuzzSmoke.cmake)
set(VX_FUZZ_REPLAY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/fuzz/VxFuzzReplay.cmake)
set(VX_FUZZ_DEFAULTS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz/VxFuzzDefaults.cpp)
# The defaults of the targets whose every input runs through much code (a whole model, a grammar): tens of
# thousands of coverage features an input. libFuzzer's entropic schedule (its default) keeps every feature
# seen fewer than 256 times as rare and looks each feature of each run up in that list, so until features
# pass that count (features of one model among 25 take thousands of runs) its bookkeeping took most of such
# a run (68 % of the model input target's time, 73 % of the style sheet's); without it they run several
# times the inputs.
set(VX_FUZZ_WIDE_DEFAULTS -entropic=0)
# And of those whose models keep state from input to input and hand memory to their own threads, which
# free it after the input returned: nearly every input has more allocations than frees, and libFuzzer
# runs each such input again followed by a leak check of the whole heap (until its 1000th, most of a
# minute's run), most of the time of these targets. LeakSanitizer still checks the heap when the program
# ends.
set(VX_FUZZ_STATEFUL_DEFAULTS ${VX_FUZZ_WIDE_DEFAULTS} -detect_leaks=0)

# A libFuzzer program of the target's sources.
function(vx_add_libfuzzer_program program)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;INCLUDES;DEFAULTS" ${ARGN})
  add_executable(${program} ${ARG_SOURCES})
  if(ARG_DEFAULTS)
    list(JOIN ARG_DEFAULTS " " _defaults)
    target_sources(${program} PRIVATE ${VX_FUZZ_DEFAULTS_SOURCE})
    target_compile_definitions(${program} PRIVATE "VX_FUZZ_DEFAULTS=\"${_defaults}\"")
  endif()
  target_link_libraries(${program} PRIVATE ${ARG_LIBS} vx_gp_testing)
  target_include_directories(${program} PRIVATE ${VX_FUZZ_INCLUDE_DIR} ${ARG_INCLUDES})
  target_compile_options(${program} PRIVATE -fsanitize=fuzzer)
  target_link_options(${program} PRIVATE ${VX_FUZZ_LINK_OPTIONS})
  vx_target_defaults(${program})
endfunction()

function(vx_add_fuzz_target name)
  cmake_parse_arguments(ARG "SMOKE" "CORPUS" "SOURCES;LIBS;INCLUDES;DEFAULTS" ${ARGN})
  if(NOT IS_ABSOLUTE "${ARG_CORPUS}")
    set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
  endif()
  if(VX_BUILD_TESTS)
    add_executable(${name}_replay ${ARG_SOURCES} ${VX_FUZZ_REPLAY_MAIN})
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS} vx_gp_testing)
    target_include_directories(${name}_replay PRIVATE ${VX_FUZZ_INCLUDE_DIR} ${ARG_INCLUDES})
    vx_target_defaults(${name}_replay)
    add_test(NAME ${name}_replay
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}_replay> -DCORPUS=${ARG_CORPUS}
                     -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/${name}_replay.d -P ${VX_FUZZ_REPLAY_SCRIPT})
    set_tests_properties(${name}_replay PROPERTIES
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  endif()
  set(_program)
  if(VX_FUZZ_LIBFUZZER)
    set(_program ${name})
  elseif(ARG_SMOKE AND VX_BUILD_TESTS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(_program ${name}_smoke)
  endif()
  if(_program)
    vx_add_libfuzzer_program(${_program} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} INCLUDES ${ARG_INCLUDES}
                             DEFAULTS ${ARG_DEFAULTS})
  endif()
  if(_program AND ARG_SMOKE AND VX_BUILD_TESTS)
    add_test(NAME ${name}_smoke
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${_program}> -DCORPUS=${ARG_CORPUS}
                     -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/${name}_smoke.d -P ${VX_FUZZ_SMOKE_SCRIPT})
    set_tests_properties(${name}_smoke PROPERTIES TIMEOUT 60
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  endif()
endfunction()
