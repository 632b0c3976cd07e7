# The goodbye screen shown when the game is left: wdata/config.ini, its link
# files and its pictures (drawn from assets/art/svg, with level miniatures from
# assets/levels) in the run directory.
set(SHARE_DIR ${TALLOWICK_RUN_DIR}/wdata)
file(MAKE_DIRECTORY ${SHARE_DIR})
file(GLOB SHARE_SVG CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/svg/*.svg)
file(GLOB SHARE_STAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/levels/*.txt)
set(SHARE_PICTURES "")
foreach(p back site site_hover stages stages_hover exit exit_hover exit_locked)
  list(APPEND SHARE_PICTURES ${SHARE_DIR}/${p}.png)
endforeach()
add_custom_command(OUTPUT ${SHARE_PICTURES}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:assetc> pictures ${CMAKE_CURRENT_LIST_DIR}/pictures.json ${SHARE_DIR}
  DEPENDS assetc ${CMAKE_CURRENT_LIST_DIR}/pictures.json ${SHARE_SVG} ${SHARE_STAGES}
  COMMENT "Goodbye screen pictures")
list(APPEND TALLOWICK_DATA_OUTPUTS ${SHARE_PICTURES})
foreach(f config.ini site.url stages.url)
  add_custom_command(OUTPUT ${SHARE_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/${f} ${SHARE_DIR}/${f}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${f})
  list(APPEND TALLOWICK_DATA_OUTPUTS ${SHARE_DIR}/${f})
endforeach()
