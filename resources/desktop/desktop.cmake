# The editor's desktop entry and its icon, drawn from the skin's controller pictures (needs skin.cmake).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
vx_install_configured(${CMAKE_CURRENT_LIST_DIR}/mapwright.desktop.in share/applications)

set(VX_ICON_SIZES 48 128 256)
set(_icon_dir ${CMAKE_BINARY_DIR}/share/icons/hicolor)
set(_icon_outputs)
foreach(_size IN LISTS VX_ICON_SIZES)
  list(APPEND _icon_outputs ${_icon_dir}/${_size}x${_size}/apps/mapwright.png)
  install(FILES ${_icon_dir}/${_size}x${_size}/apps/mapwright.png DESTINATION share/icons/hicolor/${_size}x${_size}/apps)
endforeach()
add_custom_command(OUTPUT ${_icon_outputs}
                   COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/make_icon.py --pictures
                           ${VX_SKIN_GENERATED_DIR}/pictures/controllers --rsvg-convert ${VX_RSVG_CONVERT}
                           --out ${_icon_dir} --sizes ${VX_ICON_SIZES}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_icon.py ${VX_SKIN_GENERATED_DIR}/controllers.stamp
                   COMMENT "Mapwright's icon from the skin's pictures")
add_custom_target(mapwright_icon DEPENDS ${_icon_outputs})
add_dependencies(mapwright_icon vx_skin_generated)
add_dependencies(mapwright mapwright_icon)
