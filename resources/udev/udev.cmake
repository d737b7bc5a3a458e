# The udev rules of the maker's devices, written from the known-devices list for the build's vendor id:
# one hidraw rule per HID row and one USB rule per other row of the maker, each granting "uaccess".
set(_def ${CMAKE_SOURCE_DIR}/libs/hbv-development-kit/include/vx/hwl2/USBDevices.def)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_def})
file(STRINGS ${_def} _rows REGEX "^VX_USB_DEVICE\\(")

string(REGEX REPLACE "^0[xX]" "" VX_UDEV_VENDOR "${VX_MAKER_VENDOR_ID}")
string(TOLOWER "${VX_UDEV_VENDOR}" VX_UDEV_VENDOR)
string(LENGTH "${VX_UDEV_VENDOR}" _length)
while(_length LESS 4)
  set(VX_UDEV_VENDOR "0${VX_UDEV_VENDOR}")
  string(LENGTH "${VX_UDEV_VENDOR}" _length)
endwhile()

set(_rules)
foreach(_row IN LISTS _rows)
  if(NOT _row MATCHES ", ([0-9]), \"[^\"]*\", VX_MAKER, 0x([0-9A-Fa-f]+)\\)$")
    continue()
  endif()
  set(_type ${CMAKE_MATCH_1})
  string(TOLOWER "${CMAKE_MATCH_2}" _product)
  if(_product STREQUAL "0000")
    continue()
  endif()
  if(_type STREQUAL "2")
    set(_rule "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"${VX_UDEV_VENDOR}\", ATTRS{idProduct}==\"${_product}\", TAG+=\"uaccess\"")
  else()
    set(_rule "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTRS{idVendor}==\"${VX_UDEV_VENDOR}\", ATTRS{idProduct}==\"${_product}\", TAG+=\"uaccess\"")
  endif()
  list(APPEND _rules "${_rule}")
endforeach()
list(REMOVE_DUPLICATES _rules)
list(JOIN _rules "\n" VX_UDEV_RULES)

set(VX_UDEV_RULES_FILE ${CMAKE_BINARY_DIR}/share/udev/70-velmora-controllers.rules)
configure_file(${CMAKE_SOURCE_DIR}/resources/udev/70-velmora-controllers.rules.in ${VX_UDEV_RULES_FILE} @ONLY)

# Installed with the programs into the rules folder of the prefix (`<prefix>/lib/udev/rules.d`, read by udev
# for /usr and /usr/local).
install(FILES ${VX_UDEV_RULES_FILE} DESTINATION lib/udev/rules.d)

# What applies the rules to the maker's devices plugged in now: the Debian package's post-install script
# (on "configure", also run by `make install-udev-rules`) and its post-removal script (on "remove" and
# "purge", once the rules are gone), each self-contained as a maintainer script must be.
set(VX_UDEV_POSTINST ${CMAKE_BINARY_DIR}/share/udev/postinst CACHE INTERNAL "The package's post-install script")
set(VX_UDEV_POSTRM ${CMAKE_BINARY_DIR}/share/udev/postrm CACHE INTERNAL "The package's post-removal script")
foreach(_script postinst postrm)
  if(_script STREQUAL "postinst")
    set(VX_UDEV_ACTIONS configure)
  else()
    set(VX_UDEV_ACTIONS "remove|purge")
  endif()
  set(VX_UDEV_SCRIPT ${_script})
  configure_file(${CMAKE_SOURCE_DIR}/resources/udev/reload-udev-rules.sh.in ${CMAKE_BINARY_DIR}/share/udev/${_script}
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                        WORLD_EXECUTE)
endforeach()

# `cmake --build <dir> --target install-udev-rules` (as root): copies the rules into the system's folder and
# applies them (scripts/install-udev-rules, which `make install-udev-rules` runs without CMake when the
# release build exists).
set(VX_UDEV_RULES_DIR "/etc/udev/rules.d" CACHE PATH "Folder the install-udev-rules target copies the rules into")
add_custom_target(install-udev-rules
                  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/install-udev-rules ${CMAKE_BINARY_DIR}
                  VERBATIM)
# `cmake --build <dir> --target uninstall-udev-rules` (as root): removes them again (scripts/uninstall-udev-rules).
add_custom_target(uninstall-udev-rules
                  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/uninstall-udev-rules ${CMAKE_BINARY_DIR}
                  VERBATIM)
