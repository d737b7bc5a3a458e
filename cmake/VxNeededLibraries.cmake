# cmake -DREADELF=<readelf> -DPROGRAM=<executable> -DOUTPUT=<file> -P VxNeededLibraries.cmake
# Writes the linker options that make another program need exactly the shared libraries <executable>
# needs (its DT_NEEDED entries, in their order), for a baseline that loads what the program loads.
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE _dynamic RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${READELF} -d ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" _entries "${_dynamic}")
set(_options "-Wl,--no-as-needed")
foreach(_entry IN LISTS _entries)
  string(REGEX REPLACE ".*\\[([^]]+)\\].*" "\\1" _library "${_entry}")
  string(APPEND _options " -l:${_library}")
endforeach()
# The compiler driver's own libraries, added after these options, are needed only where used, as in a
# program linked with --as-needed.
set(_options "${_options} -Wl,--as-needed\n")
# Rewritten only when it changed, so that the baseline is linked again only then.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} _old)
  if(_old STREQUAL _options)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${_options}")
