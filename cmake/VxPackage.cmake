# `make package`: a Debian package of what `cmake --install` installs, for the prefix /usr. Its
# dependencies come from the libraries the programs link (dpkg-shlibdeps, cmake/VxPackageDepends.cmake);
# after installing, the udev rules are reloaded and the maker's devices plugged in now get them
# (resources/udev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Velmora developers <velmora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Hubvane and Mapwright: the maker's USB controllers as MIDI controllers")
set(CPACK_PACKAGE_DESCRIPTION
    "Hubvane is the hardware service: it finds the supported USB controllers and emits MIDI on a virtual port per controller. Mapwright is the desktop editor of what each control sends."
)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackPrograms.cmake
     CONTENT "set(VX_PACKAGE_PROGRAMS \"$<TARGET_FILE:hubvane>;$<TARGET_FILE:mapwright>\")\n")
set(CPACK_VX_PROGRAMS_FILE ${CMAKE_BINARY_DIR}/CPackPrograms.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/VxPackageDepends.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${VX_UDEV_POSTINST})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
