# Pictures, fonts and particle effects: assets/art -> Data/data.zqk (images, the
# game fonts, the particle definitions) and Data/data1.zqk (the GUI fonts).
file(MAKE_DIRECTORY ${TALLOWICK_RUN_DIR}/Data)
file(GLOB_RECURSE ART_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*.json ${CMAKE_CURRENT_LIST_DIR}/*.svg)
foreach(archive data data1)
  set(out ${TALLOWICK_RUN_DIR}/Data/${archive}.zqk)
  add_custom_command(OUTPUT ${out}
    # the font and SVG libraries keep caches for the life of the process: no leak report
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:assetc> pack ${CMAKE_CURRENT_LIST_DIR}/${archive}.json ${out}
    DEPENDS assetc ${ART_SOURCES}
    COMMENT "Game data ${archive}.zqk")
  list(APPEND TALLOWICK_DATA_OUTPUTS ${out})
endforeach()

# Contact sheet of every picture and font, for review: ninja art_sheet
add_custom_target(art_sheet
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:assetc> sheet ${TALLOWICK_RUN_DIR}/Data/data.zqk ${CMAKE_BINARY_DIR}/art-sheet.png
  DEPENDS ${TALLOWICK_RUN_DIR}/Data/data.zqk
  COMMENT "Contact sheet build/art-sheet.png")
