# The three songs: assets/songs/<n>.txt -> Sounds/<n>.xm (1 menus, 2 play, 3 score screens).
file(MAKE_DIRECTORY ${TALLOWICK_RUN_DIR}/Sounds)
foreach(n 1 2 3)
  set(src ${CMAKE_CURRENT_LIST_DIR}/${n}.txt)
  set(out ${TALLOWICK_RUN_DIR}/Sounds/${n}.xm)
  add_custom_command(OUTPUT ${out}
    COMMAND assetc song ${src} ${out}
    DEPENDS assetc ${src} ${CMAKE_CURRENT_LIST_DIR}/instruments.txt
    COMMENT "Song ${n}")
  list(APPEND TALLOWICK_DATA_OUTPUTS ${out})
endforeach()
