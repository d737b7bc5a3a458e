# The Debian package's maintainer and description (cmake/VxPackage.cmake), known before the folders are
# read so that the package's tests see them too. The maintainer is chosen when the package is made
# (cmake/VxPackageMaintainer.cmake: DEBFULLNAME and DEBEMAIL, then VX_PACKAGE_MAINTAINER of the environment,
# then this setting, then the project's default); this setting is only the build's own choice.
set(VX_PACKAGE_MAINTAINER ""
    CACHE STRING "The package's maintainer, \"Name <address>\", when neither DEBFULLNAME and DEBEMAIL nor VX_PACKAGE_MAINTAINER is in the environment at packaging time")
set(VX_PACKAGE_SUMMARY "Hubvane and Mapwright: the maker's USB controllers as MIDI controllers"
    CACHE STRING "The package's one-line description")
set(VX_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/resources/debian/description
    CACHE FILEPATH "The package's extended description: lines of at most 79 characters, paragraphs apart")
