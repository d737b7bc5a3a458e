# Run by `cmake --install` (and CPack): files that name the installed programs by their absolute path (the
# systemd unit, the desktop entry) are written for the prefix of this install, which `--prefix` or CPack may
# choose after configuring. DESTDIR is honoured by file(INSTALL), and the files join the install manifest.
# A macro, so that the file joins the install manifest of the calling script.
macro(vx_install_configured_now source destination)
  get_filename_component(_name ${source} NAME)
  string(REGEX REPLACE "\\.in$" "" _name "${_name}")
  file(READ ${source} _text)
  string(REPLACE "@VX_INSTALL_BINDIR@" "${CMAKE_INSTALL_PREFIX}/bin" _text "${_text}")
  set(_staged ${VX_INSTALL_STAGING_DIR}/${_name})
  file(WRITE ${_staged} "${_text}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}" TYPE FILE FILES ${_staged})
endmacro()
