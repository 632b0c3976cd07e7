# The effect sounds: assets/sounds/<name>.txt recipes -> Sounds/<name>.wav.
file(MAKE_DIRECTORY ${TALLOWICK_RUN_DIR}/Sounds)
file(GLOB TALLOWICK_SOUND_RECIPES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.txt)
foreach(src ${TALLOWICK_SOUND_RECIPES})
  get_filename_component(name ${src} NAME_WE)
  set(out ${TALLOWICK_RUN_DIR}/Sounds/${name}.wav)
  add_custom_command(OUTPUT ${out}
    COMMAND assetc sound ${src} ${out}
    DEPENDS assetc ${src}
    COMMENT "Sound ${name}")
  list(APPEND TALLOWICK_DATA_OUTPUTS ${out})
endforeach()
