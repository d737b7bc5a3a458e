# ccache as the compiler launcher. The base dir makes cached objects independent of where the checkout
# lives, so a fresh clone in another folder reuses the cache of earlier builds on the same machine. Depend
# mode hashes the compiler's own dependency list instead of running the preprocessor a second time, which
# a build with an empty cache would pay on every source.
find_program(VX_CCACHE ccache)
if(VX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(_vx_launcher
      ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${VX_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_vx_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_vx_launcher})
endif()
