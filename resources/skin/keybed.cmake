# The keybed's pictures (make_keybed_pictures.py), made at build time into ${VX_KEYBED_SKIN_DIR}/pictures by
# the target vx_keybed_pictures.
set(VX_KEYBED_SKIN_DIR ${CMAKE_BINARY_DIR}/skin_keybed CACHE INTERNAL "The keybed pictures the build makes")
if(NOT TARGET vx_keybed_pictures)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(
    OUTPUT ${VX_KEYBED_SKIN_DIR}/keybed.stamp
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/make_keybed_pictures.py --out ${VX_KEYBED_SKIN_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${VX_KEYBED_SKIN_DIR}/keybed.stamp
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_keybed_pictures.py ${CMAKE_CURRENT_LIST_DIR}/make_skin_pictures.py
    COMMENT "Keybed pictures of the skin")
  add_custom_target(vx_keybed_pictures DEPENDS ${VX_KEYBED_SKIN_DIR}/keybed.stamp)
endif()
