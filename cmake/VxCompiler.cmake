# Warnings are fixed, not silenced: every target of ours gets them through vx_target_defaults() (libraries
# and programs) or vx_test_defaults() (test programs).
set(VX_WARNINGS -Wall -Wextra)

# lld links the large sanitized programs several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VX_HAVE_LLD)
if(VX_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

set(VX_UBSAN_FLAGS)
if(VX_SANITIZE)
  # AddressSanitizer on everything. UndefinedBehaviorSanitizer on the libraries and programs only: on test
  # sources, full of expanded test macros, it more than doubles the compile time and finds little that
  # the same checks in the code under test do not. -Og keeps sanitized runs quick with readable traces and,
  # with GCC, compiles a third faster than -O1; Clang, which `make configure-test` uses, takes it as -O1.
  add_compile_options(-fsanitize=address -fno-omit-frame-pointer -Og)
  add_link_options(-fsanitize=address,undefined)
  set(VX_UBSAN_FLAGS -fsanitize=undefined -fno-sanitize-recover=undefined)
endif()

if(VX_TSAN)
  if(VX_SANITIZE)
    message(FATAL_ERROR "VX_TSAN and VX_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1 -g)
  add_link_options(-fsanitize=thread)
endif()

function(vx_target_defaults target)
  target_compile_options(${target} PRIVATE ${VX_WARNINGS} ${VX_UBSAN_FLAGS})
endfunction()

# Test sources are compiled without optimisation in the sanitized and the ThreadSanitizer builds: code
# generation is most of their compile time (a unity unit of the service's tests under ThreadSanitizer:
# 14 s at -O1, 6 s at -O0), and the tests run in seconds either way. The code under test keeps its level.
function(vx_test_defaults target)
  target_compile_options(${target} PRIVATE ${VX_WARNINGS})
  # In a unity build GCC warns about every test class derived from a fixture of the file's unnamed
  # namespace, because the file is no longer the main file; each test is defined once, so nothing clashes.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(VX_SANITIZE OR VX_TSAN)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()
