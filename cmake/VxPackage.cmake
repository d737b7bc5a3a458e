# `make package`: a Debian package of what `cmake --install` installs, for the prefix /usr. Its
# dependencies come from the libraries the programs link (dpkg-shlibdeps, cmake/VxPackageDepends.cmake) and
# the fonts its resource folders link to; its programs are stripped; its copyright and changelog stand in
# /usr/share/doc/velmora/; after installing and after removing, the udev rules are reloaded and the maker's
# devices plugged in now processed again (resources/udev). Its maintainer is chosen when it is made
# (cmake/VxPackageMaintainer.cmake), the changelog's signature with it.

# The copyright, and the changelog written at install time with the maintainer of that moment and compressed
# as Debian keeps changelogs (gzip -9n).
install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/copyright DESTINATION share/doc/velmora)
install(
  CODE "
  block()
    include(\"${CMAKE_SOURCE_DIR}/cmake/VxPackageMaintainer.cmake\")
    vx_package_maintainer(VX_PACKAGE_MAINTAINER [==[${VX_PACKAGE_MAINTAINER}]==])
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    set(_folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/doc/velmora\")
    message(STATUS \"Installing: \${_folder}/changelog.gz\")
    file(MAKE_DIRECTORY \"\${_folder}\")
    configure_file(\"${CMAKE_SOURCE_DIR}/resources/debian/changelog.in\" \"\${_folder}/changelog\" @ONLY)
    execute_process(COMMAND gzip -9nf \"\${_folder}/changelog\" RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR \"gzip could not compress \${_folder}/changelog\")
    endif()
    file(CHMOD \"\${_folder}/changelog.gz\" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endblock()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/share/doc/velmora/changelog.gz\")")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/debian/changelog.in)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Velmora)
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
# Read again at packaging time (cmake/VxPackageDepends.cmake), with the environment of that moment.
set(CPACK_VX_MAINTAINER_FILE ${CMAKE_SOURCE_DIR}/cmake/VxPackageMaintainer.cmake)
set(CPACK_VX_CONFIGURED_MAINTAINER "${VX_PACKAGE_MAINTAINER}")
# The helper that reads the OpenGL version opens libEGL at run time: the survey works with it, the programs
# without.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libegl1)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/VxPackageDepends.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${VX_UDEV_POSTINST} ${VX_UDEV_POSTRM})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
