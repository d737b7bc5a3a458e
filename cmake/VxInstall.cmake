# Folders copied whole (install(DIRECTORY)) are 0755, the files 0644, the programs 0755, whatever the
# installer's umask; the folders above installed files, which CMake makes with the umask, are opened by
# vx_install_open_folders().
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

# vx_install_configured(<source.in> <destination>): installs a file that names the installed programs by
# absolute path ("@VX_INSTALL_BINDIR@"), for the prefix of that install, which `cmake --install --prefix` or
# CPack may choose after configuring. The text is written straight to its place below DESTDIR and the
# prefix, like file(INSTALL) (mode 0644, in the install manifest): the install step writes nothing into the
# build folder, which belongs to whoever built it, not to whoever installs.
function(vx_install_configured source destination)
  get_filename_component(_name ${source} NAME)
  string(REGEX REPLACE "\\.in$" "" _name "${_name}")
  install(
    CODE "
    block()
      file(READ \"${source}\" _text)
      string(REPLACE \"@VX_INSTALL_BINDIR@\" \"\${CMAKE_INSTALL_PREFIX}/bin\" _text \"\${_text}\")
      set(_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${_name}\")
      message(STATUS \"Installing: \${_file}\")
      file(WRITE \"\${_file}\" \"\${_text}\")
      file(CHMOD \"\${_file}\" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endblock()
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES
         \"\${CMAKE_INSTALL_PREFIX}/${destination}/${_name}\")")
endfunction()

# CMake writes the list of the installed files to <build>/install_manifest.txt at the end of every install,
# as the user who installs: after `sudo cmake --install`, the builder's own next install or `make package`
# could not write it again. The list goes nowhere: the package manager keeps the package's, and an install
# below a prefix is the folders the README lists.
if(NOT IS_SYMLINK ${CMAKE_BINARY_DIR}/install_manifest.txt)
  file(REMOVE ${CMAKE_BINARY_DIR}/install_manifest.txt)
  file(CREATE_LINK /dev/null ${CMAKE_BINARY_DIR}/install_manifest.txt SYMBOLIC)
endif()

# vx_install_link(<target file> <destination> <name>): installs <destination>/<name> as a symbolic link to a
# file of the system (another package's), relative when both lie below the same top folder (a Debian
# package's links within /usr must be), else absolute; in the install manifest like an installed file.
function(vx_install_link target destination name)
  install(
    CODE "
    block()
      set(_folder \"\${CMAKE_INSTALL_PREFIX}/${destination}\")
      string(REGEX MATCH \"^/[^/]*\" _top \"\${_folder}\")
      string(REGEX MATCH \"^/[^/]*\" _target_top \"${target}\")
      set(_to \"${target}\")
      if(_top STREQUAL _target_top)
        file(RELATIVE_PATH _to \"\${_folder}\" \"${target}\")
      endif()
      message(STATUS \"Installing: \$ENV{DESTDIR}\${_folder}/${name} -> \${_to}\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${_folder}\")
      file(CREATE_LINK \"\${_to}\" \"\$ENV{DESTDIR}\${_folder}/${name}\" SYMBOLIC)
    endblock()
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\")")
endfunction()

# vx_install_open_folders(): the last install rule. CMake makes the folders above the files it installs
# with mkdir and the installer's umask: under a root umask of 077 every such folder was 0700, and nobody
# but root could read /usr/share/mapwright. Every folder from an installed file up to the prefix (with
# DESTDIR, up to the folder below DESTDIR) is given read and search access for group and others; folders
# that have it already are left as they are.
function(vx_install_open_folders)
  install(
    CODE [==[
    block()
      set(_limit "$ENV{DESTDIR}")
      if(_limit STREQUAL "")
        get_filename_component(_limit "${CMAKE_INSTALL_PREFIX}" DIRECTORY)
      endif()
      string(REGEX REPLACE "/+$" "" _limit "${_limit}")
      # The list names the installed files as installed, without DESTDIR.
      set(_files ${CMAKE_INSTALL_MANIFEST_FILES})
      set(_folders)
      foreach(_file IN LISTS _files)
        get_filename_component(_folder "$ENV{DESTDIR}${_file}" DIRECTORY)
        list(APPEND _folders "${_folder}")
      endforeach()
      list(REMOVE_DUPLICATES _folders)
      set(_open)
      while(_folders)
        list(POP_FRONT _folders _folder)
        string(LENGTH "${_limit}" _length)
        string(LENGTH "${_folder}" _here)
        # (The install script runs with CMake's old policies: no IN_LIST.)
        list(FIND _open "${_folder}" _seen)
        if(_here LESS_EQUAL _length OR _seen GREATER -1)
          continue()
        endif()
        list(APPEND _open "${_folder}")
        get_filename_component(_parent "${_folder}" DIRECTORY)
        list(APPEND _folders "${_parent}")
      endwhile()
      if(_open)
        execute_process(COMMAND chmod go+rx -- ${_open} RESULT_VARIABLE _result)
        if(NOT _result EQUAL 0)
          message(FATAL_ERROR "The installed folders could not be opened to other users (chmod go+rx).")
        endif()
      endif()
    endblock()]==])
endfunction()
