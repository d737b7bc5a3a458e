# Replays a fuzz target's committed corpus in a home of its own that it must leave as it found it: HOME a
# fresh, read-only folder, the XDG folders unset so that they fall back to it, and the system-wide
# preferences folder beside it, read-only too. A target that reaches the user's preferences or
# configuration instead of the scratch home of its helpers (VxFuzzScratch.h) fails here: root, whom the
# permissions do not stop, leaves what it made behind, and anyone else is refused the write.
# cmake -DPROGRAM=<replay program> -DCORPUS=<committed corpus> -DSCRATCH=<folder> -P VxFuzzReplay.cmake
file(REMOVE_RECURSE ${SCRATCH})
set(_watched ${SCRATCH}/home ${SCRATCH}/system)
file(MAKE_DIRECTORY ${_watched})
file(CHMOD ${_watched} DIRECTORY_PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
     WORLD_EXECUTE)
set(ENV{HOME} ${SCRATCH}/home)
set(ENV{VX_SYSTEM_CONFIG_DIR} ${SCRATCH}/system)
foreach(_variable XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME)
  unset(ENV{${_variable}})
endforeach()
execute_process(COMMAND ${PROGRAM} ${CORPUS} RESULT_VARIABLE result)
set(_left)
foreach(_folder ${_watched})
  file(GLOB_RECURSE _found LIST_DIRECTORIES true ${_folder}/*)
  list(APPEND _left ${_found})
endforeach()
file(CHMOD ${_watched} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
if(_left)
  list(JOIN _left "\n  " _named)
  message(FATAL_ERROR "${PROGRAM} left files in the home it was given:\n  ${_named}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
