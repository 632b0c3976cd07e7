# The GUI layout: assets/layout/gfx.json -> Data/gfx.zqk, its pictures and fonts
# resolved by name from the compiled archives (images of data.zqk, fonts of both).
set(out ${TALLOWICK_RUN_DIR}/Data/gfx.zqk)
add_custom_command(OUTPUT ${out}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:assetc> layout ${CMAKE_CURRENT_LIST_DIR}/gfx.json ${out}
          ${TALLOWICK_RUN_DIR}/Data/data.zqk ${TALLOWICK_RUN_DIR}/Data/data1.zqk
  DEPENDS assetc ${CMAKE_CURRENT_LIST_DIR}/gfx.json
          ${TALLOWICK_RUN_DIR}/Data/data.zqk ${TALLOWICK_RUN_DIR}/Data/data1.zqk
  COMMENT "GUI layout gfx.zqk")
list(APPEND TALLOWICK_DATA_OUTPUTS ${out})
