# The 25 stages: assets/levels/stageNN.txt -> Data/data1 .. Data/data25.
file(MAKE_DIRECTORY ${TALLOWICK_RUN_DIR}/Data)
foreach(n RANGE 1 25)
  if(n LESS 10)
    set(src ${CMAKE_CURRENT_LIST_DIR}/stage0${n}.txt)
  else()
    set(src ${CMAKE_CURRENT_LIST_DIR}/stage${n}.txt)
  endif()
  set(out ${TALLOWICK_RUN_DIR}/Data/data${n})
  add_custom_command(OUTPUT ${out}
    COMMAND assetc level ${src} ${out}
    DEPENDS assetc ${src}
    COMMENT "Stage ${n}")
  list(APPEND TALLOWICK_DATA_OUTPUTS ${out})
endforeach()
