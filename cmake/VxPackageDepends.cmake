# Read by CPack before it packs (CPACK_PROJECT_CONFIG_FILE): the package's maintainer, chosen now, and its
# Depends from the libraries the two programs link, by dpkg-shlibdeps on the programs themselves, and the
# package of the fonts their resource folders link to. CPack's own look-up runs `file` on every installed
# file to find the programs among thousands of skin pictures, which took minutes.
if(CPACK_GENERATOR STREQUAL "DEB")
  include(${CPACK_VX_PROGRAMS_FILE})
  set(_vx_dir ${CPACK_PACKAGE_DIRECTORY}/_vx_shlibdeps)
  file(REMOVE_RECURSE ${_vx_dir})
  # dpkg-shlibdeps reads the package's control file; an empty one is enough.
  file(WRITE ${_vx_dir}/debian/control "")
  execute_process(COMMAND dpkg-shlibdeps -O ${VX_PACKAGE_PROGRAMS} WORKING_DIRECTORY ${_vx_dir}
                  OUTPUT_VARIABLE _vx_out ERROR_VARIABLE _vx_error RESULT_VARIABLE _vx_result)
  file(REMOVE_RECURSE ${_vx_dir})
  if(NOT _vx_result EQUAL 0 OR NOT _vx_out MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${VX_PACKAGE_PROGRAMS}: ${_vx_error}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_VX_FONT_PACKAGE}")
  # The maintainer of the environment CPack runs in (the changelog's signature, written by the install
  # that CPack runs next, takes the same).
  include(${CPACK_VX_MAINTAINER_FILE})
  vx_package_maintainer(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_VX_CONFIGURED_MAINTAINER}")
  set(CPACK_PACKAGE_CONTACT "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
endif()
