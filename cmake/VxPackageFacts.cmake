# The Debian package's maintainer and description (cmake/VxPackage.cmake), known before the folders are
# read so that the package's tests see them too.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(_vx_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(_vx_maintainer "Velmora developers <packagers@velmora.invalid>")
endif()
set(VX_PACKAGE_MAINTAINER "${_vx_maintainer}"
    CACHE STRING "The package's maintainer, \"Name <address>\" (default from DEBFULLNAME and DEBEMAIL)")
set(VX_PACKAGE_SUMMARY "Hubvane and Mapwright: the maker's USB controllers as MIDI controllers"
    CACHE STRING "The package's one-line description")
set(VX_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/resources/debian/description
    CACHE FILEPATH "The package's extended description: lines of at most 79 characters, paragraphs apart")
