# vx_add_header_check(<name> TARGET <library> HEADERS <folder> FORBID <regex>)
# A test that fails when a public header below <folder>, with everything it includes, pulls in a header
# whose path matches <regex>: heavy headers stay out of the headers that many sources include.
function(vx_add_header_check name)
  cmake_parse_arguments(ARG "" "TARGET;HEADERS;FORBID" "" ${ARGN})
  if(NOT VX_BUILD_TESTS)
    return()
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER}
                   "-DINCLUDES=$<TARGET_PROPERTY:${ARG_TARGET},INCLUDE_DIRECTORIES>"
                   -DHEADERS=${ARG_HEADERS} "-DFORBID=${ARG_FORBID}" -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}
                   -P ${PROJECT_SOURCE_DIR}/cmake/VxHeaderCheckRun.cmake)
endfunction()
