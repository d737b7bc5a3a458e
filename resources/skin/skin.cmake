# vx_add_skin_resources(<target> [NO_INSTALL]): the project's own skin (style sheets, pictures) copied into
# the program's resource folder as share/<target>/skin/{stylesheets,pictures,fonts}, in the build tree and
# when installed (not with NO_INSTALL), together with what the build makes from the skin's sources: the
# controller pictures and their sheets (controllers/README.md), the keybed's keys (make_keybed_pictures.py) and
# the display models' backdrops (make_display_backdrops.py). The folder comes from vx_add_program_resources
# (VX_RESOURCE_FOLDER_<target>).
set(VX_SKIN_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "The project's skin")
# The skin files made at build time, in the skin's own folder layout (pictures/, stylesheets/).
set(VX_SKIN_GENERATED_DIR ${CMAKE_BINARY_DIR}/skin_generated CACHE INTERNAL "The skin files the build makes")
# Skin files only the tests and the toolkit's demo read, by name (a folder's or a file's): the test
# controllers' layouts ("Test<name>.json") give pictures/controllers/Test<name>/ and
# stylesheets/controllers/Test<name>.css; test_picture.css styles the tests' controller picture,
# twl_demo.css the demo. They are made in the build tree and never installed.
set(VX_SKIN_TEST_FILES "Test*" test_picture.css twl_demo.css CACHE INTERNAL "The skin's files of the tests")

if(NOT TARGET vx_skin_generated)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(VX_RSVG_CONVERT rsvg-convert REQUIRED DOC "librsvg's SVG renderer (Debian: librsvg2-bin)")
  file(GLOB _vx_skin_layouts CONFIGURE_DEPENDS ${VX_SKIN_SOURCE_DIR}/controllers/layouts/*.json)
  list(SORT _vx_skin_layouts)
  # Everything made is written again from the layouts, so a model that is gone leaves no pictures behind.
  add_custom_command(
    OUTPUT ${VX_SKIN_GENERATED_DIR}/controllers.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${VX_SKIN_GENERATED_DIR}/pictures ${VX_SKIN_GENERATED_DIR}/stylesheets
    COMMAND Python3::Interpreter ${VX_SKIN_SOURCE_DIR}/controllers/make_controller_pictures.py --out
            ${VX_SKIN_GENERATED_DIR} --rsvg-convert ${VX_RSVG_CONVERT} --stamp
            ${VX_SKIN_GENERATED_DIR}/controllers.stamp ${_vx_skin_layouts}
    COMMAND Python3::Interpreter ${VX_SKIN_SOURCE_DIR}/make_keybed_pictures.py --out ${VX_SKIN_GENERATED_DIR}
    COMMAND Python3::Interpreter ${VX_SKIN_SOURCE_DIR}/make_display_backdrops.py --out ${VX_SKIN_GENERATED_DIR}
            --rsvg-convert ${VX_RSVG_CONVERT}
    DEPENDS ${VX_SKIN_SOURCE_DIR}/controllers/make_controller_pictures.py
            ${VX_SKIN_SOURCE_DIR}/controllers/drawings.py ${_vx_skin_layouts}
            ${VX_SKIN_SOURCE_DIR}/make_keybed_pictures.py ${VX_SKIN_SOURCE_DIR}/make_skin_pictures.py
            ${VX_SKIN_SOURCE_DIR}/make_display_backdrops.py
    COMMENT "Controller and keybed pictures of the skin")
  add_custom_target(vx_skin_generated DEPENDS ${VX_SKIN_GENERATED_DIR}/controllers.stamp)
endif()

function(vx_add_skin_resources target)
  cmake_parse_arguments(ARG "NO_INSTALL" "" "" ${ARGN})
  set(_folder ${CMAKE_BINARY_DIR}/share/${target}/skin)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS RELATIVE ${VX_SKIN_SOURCE_DIR} ${VX_SKIN_SOURCE_DIR}/stylesheets/*
       ${VX_SKIN_SOURCE_DIR}/pictures/*)
  set(_outputs)
  foreach(_file IN LISTS _files)
    add_custom_command(OUTPUT ${_folder}/${_file}
                       COMMAND ${CMAKE_COMMAND} -E copy ${VX_SKIN_SOURCE_DIR}/${_file} ${_folder}/${_file}
                       DEPENDS ${VX_SKIN_SOURCE_DIR}/${_file})
    list(APPEND _outputs ${_folder}/${_file})
  endforeach()
  # The made files: their folders copied whole whenever they were made again.
  add_custom_command(
    OUTPUT ${_folder}/controllers.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_folder}/pictures/controllers ${_folder}/stylesheets/controllers
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VX_SKIN_GENERATED_DIR}/pictures ${_folder}/pictures
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VX_SKIN_GENERATED_DIR}/stylesheets ${_folder}/stylesheets
    COMMAND ${CMAKE_COMMAND} -E copy ${VX_SKIN_GENERATED_DIR}/controllers.stamp ${_folder}/controllers.stamp
    DEPENDS ${VX_SKIN_GENERATED_DIR}/controllers.stamp)
  list(APPEND _outputs ${_folder}/controllers.stamp)
  file(MAKE_DIRECTORY ${_folder}/fonts)
  add_custom_target(${target}_skin DEPENDS ${_outputs})
  add_dependencies(${target}_skin vx_skin_generated)
  add_dependencies(${target} ${target}_skin)
  if(NOT ARG_NO_INSTALL)
    # The files of the tests and the toolkit's demo stay in the build tree.
    set(_exclude)
    foreach(_name IN LISTS VX_SKIN_TEST_FILES)
      list(APPEND _exclude PATTERN ${_name} EXCLUDE)
    endforeach()
    foreach(_sub stylesheets pictures)
      if(IS_DIRECTORY ${VX_SKIN_SOURCE_DIR}/${_sub})
        install(DIRECTORY ${VX_SKIN_SOURCE_DIR}/${_sub} DESTINATION share/${target}/skin ${_exclude})
      endif()
      install(DIRECTORY ${VX_SKIN_GENERATED_DIR}/${_sub} DESTINATION share/${target}/skin ${_exclude})
    endforeach()
  endif()
endfunction()
