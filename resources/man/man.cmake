# vx_add_manual_page(<target> <page.1.in>): the program's manual page, written with the project's version
# and compressed as Debian keeps manual pages (gzip -9n: no file name, no time stamp, so that the same page
# gives the same bytes) into share/man/man1/ of the build, made with the target and installed there.
function(vx_add_manual_page target source)
  get_filename_component(_name ${source} NAME)
  string(REGEX REPLACE "\\.in$" "" _name "${_name}")
  set(_page ${CMAKE_BINARY_DIR}/generated/man/${_name})
  configure_file(${source} ${_page} @ONLY)
  set(_folder ${CMAKE_BINARY_DIR}/share/man/man1)
  add_custom_command(OUTPUT ${_folder}/${_name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${_folder}
                     COMMAND ${CMAKE_COMMAND} -E copy ${_page} ${_folder}/${_name}
                     COMMAND gzip -9nf ${_folder}/${_name}
                     DEPENDS ${_page}
                     COMMENT "Manual page ${_name}"
                     VERBATIM)
  add_custom_target(${target}_manual_page DEPENDS ${_folder}/${_name}.gz)
  add_dependencies(${target} ${target}_manual_page)
  install(FILES ${_folder}/${_name}.gz DESTINATION share/man/man1)
endfunction()
