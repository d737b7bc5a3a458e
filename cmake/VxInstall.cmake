# vx_install_configured(<source.in> <destination>): installs a file that names the installed programs by
# absolute path ("@VX_INSTALL_BINDIR@"), written at install time for the prefix of that install, which
# `cmake --install --prefix` or CPack may choose after configuring (cmake/VxInstallConfigured.cmake).
function(vx_install_configured source destination)
  install(CODE "set(VX_INSTALL_STAGING_DIR \"${CMAKE_BINARY_DIR}/install-staging\")")
  install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/VxInstallConfigured.cmake)
  install(CODE "vx_install_configured_now(\"${source}\" \"${destination}\")")
endfunction()
