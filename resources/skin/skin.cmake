# vx_add_skin_resources(<target> [NO_INSTALL]): the project's own skin (style sheets, pictures) copied into
# the program's resource folder as share/<target>/skin/{stylesheets,pictures,fonts}, in the build tree and
# when installed (not with NO_INSTALL). The folder comes from vx_add_program_resources
# (VX_RESOURCE_FOLDER_<target>).
set(VX_SKIN_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "The project's skin")
function(vx_add_skin_resources target)
  cmake_parse_arguments(ARG "NO_INSTALL" "" "" ${ARGN})
  set(_folder ${CMAKE_BINARY_DIR}/share/${target}/skin)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS RELATIVE ${VX_SKIN_SOURCE_DIR} ${VX_SKIN_SOURCE_DIR}/stylesheets/*
       ${VX_SKIN_SOURCE_DIR}/pictures/*)
  set(_outputs)
  foreach(_file IN LISTS _files)
    add_custom_command(OUTPUT ${_folder}/${_file}
                       COMMAND ${CMAKE_COMMAND} -E copy ${VX_SKIN_SOURCE_DIR}/${_file} ${_folder}/${_file}
                       DEPENDS ${VX_SKIN_SOURCE_DIR}/${_file})
    list(APPEND _outputs ${_folder}/${_file})
  endforeach()
  file(MAKE_DIRECTORY ${_folder}/fonts)
  add_custom_target(${target}_skin DEPENDS ${_outputs})
  add_dependencies(${target} ${target}_skin)
  foreach(_sub stylesheets pictures)
    if(IS_DIRECTORY ${VX_SKIN_SOURCE_DIR}/${_sub} AND NOT ARG_NO_INSTALL)
      install(DIRECTORY ${VX_SKIN_SOURCE_DIR}/${_sub} DESTINATION share/${target}/skin)
    endif()
  endforeach()
endfunction()
