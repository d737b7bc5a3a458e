# vx_package_maintainer(<out> <configured>): the Debian package's maintainer ("Name <address>"), chosen when
# the package is made or the tree installed, from the environment of that moment, not from the one the
# build folder was configured in. In this order:
#   1. DEBFULLNAME and DEBEMAIL: "$DEBFULLNAME <$DEBEMAIL>" (DEBEMAIL may hold "Name <address>": then its
#      address, with DEBFULLNAME's name, or its own name without DEBFULLNAME), as Debian's tools read them;
#   2. VX_PACKAGE_MAINTAINER of the environment;
#   3. <configured>: the build's -DVX_PACKAGE_MAINTAINER=, when given;
#   4. the project's own "Velmora developers <packagers@velmora.invalid>".
# A value that is not one line of "Name <address>" stops with an error naming where it came from.
function(vx_package_maintainer out configured)
  set(_name "$ENV{DEBFULLNAME}")
  set(_address "$ENV{DEBEMAIL}")
  if(_address MATCHES "^(.*[^ ]) *<([^<>]*)>$")
    set(_address "${CMAKE_MATCH_2}")
    if(_name STREQUAL "")
      set(_name "${CMAKE_MATCH_1}")
    endif()
  endif()
  if(NOT _name STREQUAL "" AND NOT _address STREQUAL "")
    set(_maintainer "${_name} <${_address}>")
    set(_source "DEBFULLNAME and DEBEMAIL")
  elseif(NOT "$ENV{VX_PACKAGE_MAINTAINER}" STREQUAL "")
    set(_maintainer "$ENV{VX_PACKAGE_MAINTAINER}")
    set(_source "the environment's VX_PACKAGE_MAINTAINER")
  elseif(NOT configured STREQUAL "")
    set(_maintainer "${configured}")
    set(_source "the build's VX_PACKAGE_MAINTAINER")
  else()
    set(_maintainer "Velmora developers <packagers@velmora.invalid>")
    set(_source "the default")
  endif()
  if(NOT _maintainer MATCHES "^[^<>\n\r\t]*[^<>\n\r\t ] <[^<>\n\r\t @]+@[^<>\n\r\t ]+>$")
    message(FATAL_ERROR "The package's maintainer \"${_maintainer}\" (from ${_source}) is not \"Name <address>\".")
  endif()
  set(${out} "${_maintainer}" PARENT_SCOPE)
endfunction()
