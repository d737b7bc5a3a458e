# `make package`: a Debian package of what `cmake --install` installs, for the prefix /usr. Its
# dependencies come from the libraries the programs link (dpkg-shlibdeps, cmake/VxPackageDepends.cmake) and
# the fonts its resource folders link to; its programs are stripped; its copyright and changelog stand in
# /usr/share/doc/velmora/; after installing and after removing, the udev rules are reloaded and the maker's
# devices plugged in now processed again (resources/udev).

# The copyright and the changelog (compressed when configuring, as Debian keeps them) of the package.
set(_vx_doc ${CMAKE_BINARY_DIR}/share/doc/velmora)
configure_file(${CMAKE_SOURCE_DIR}/resources/debian/changelog.in ${_vx_doc}/changelog @ONLY)
execute_process(COMMAND gzip -9nf ${_vx_doc}/changelog RESULT_VARIABLE _vx_result)
if(NOT _vx_result EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${_vx_doc}/changelog")
endif()
install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/copyright ${_vx_doc}/changelog.gz DESTINATION share/doc/velmora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "${VX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VX_PACKAGE_SUMMARY}")
file(READ ${VX_PACKAGE_DESCRIPTION_FILE} CPACK_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VX_PACKAGE_DESCRIPTION_FILE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_STRIP_FILES ON)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackPrograms.cmake
     CONTENT "set(VX_PACKAGE_PROGRAMS \"$<TARGET_FILE:hubvane>;$<TARGET_FILE:mapwright>\")\n")
set(CPACK_VX_PROGRAMS_FILE ${CMAKE_BINARY_DIR}/CPackPrograms.cmake)
set(CPACK_VX_FONT_PACKAGE ${VX_UIA_FONT_PACKAGE})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/VxPackageDepends.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${VX_UDEV_POSTINST} ${VX_UDEV_POSTRM})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
