# Warnings are fixed, not silenced: every target of ours gets them through vx_target_defaults() (libraries
# and programs) or vx_test_defaults() (test programs).
set(VX_WARNINGS -Wall -Wextra)

# lld links the large sanitized programs several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VX_HAVE_LLD)

# The sanitized, ThreadSanitizer and fuzz builds keep lld and the default linking. libFuzzer's driver in
# particular needs it: with --exclude-libs,ALL the sanitizer's operator new and delete no longer take the
# place of the C++ library's, and the driver aborts at start-up freeing what the other one allocated.
# VxFuzz.cmake links the libFuzzer programs, and the sanitized build's smoke test of them, with these.
set(VX_SANITIZED_LINK_OPTIONS)
if(VX_HAVE_LLD)
  list(APPEND VX_SANITIZED_LINK_OPTIONS -fuse-ld=lld)
endif()

# Release programs are linked for their start-up: relative relocations packed (DT_RELR, with glibc 2.36;
# lld 14 writes DT_RELR without the GLIBC_ABI_DT_RELR version glibc insists on, so GNU ld links them), no
# shared library a program does not use, and no symbol of our static libraries in a program's dynamic
# symbol table (the editor exported a thousand template instances that a shared library also defines).
if(VX_SANITIZE OR VX_TSAN OR VX_FUZZ)
  set(VX_RELEASE_LINKING OFF)
  add_link_options(${VX_SANITIZED_LINK_OPTIONS})
else()
  set(VX_RELEASE_LINKING ON)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd)
  check_linker_flag(CXX LINKER:-z,pack-relative-relocs VX_HAVE_PACKED_RELOCATIONS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(VX_HAVE_PACKED_RELOCATIONS)
    add_link_options(-fuse-ld=bfd LINKER:-z,pack-relative-relocs)
  elseif(VX_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
  add_link_options(LINKER:--as-needed LINKER:--exclude-libs,ALL)
  # Debian's hardening, as `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives it on Debian 12:
  # a stack protector on functions with arrays or addresses taken, format strings checked, the C
  # library's fortified calls (they need optimisation, so not in a Debug build), and the relocations
  # bound at start and read-only after it. Programs are position independent already (GCC's default on
  # Debian, and CMAKE_POSITION_INDEPENDENT_CODE). The optimisation level stays the build type's.
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  # Functions and data in sections of their own, and the linker drops those nothing reaches: the service's
  # relative relocations 25,306 to 19,594 and its read-only-after-relocation data 245 to 196 KB, fewer
  # pages for the loader to write and to copy at every start.
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(LINKER:--gc-sections)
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
