# Every data step lives in assets/<area>/step.cmake and appends its outputs to
# TALLOWICK_DATA_OUTPUTS; game_data builds them all into the run directory.
set(TALLOWICK_DATA_OUTPUTS "")
file(GLOB TALLOWICK_DATA_STEPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*/step.cmake)
list(SORT TALLOWICK_DATA_STEPS)
foreach(step ${TALLOWICK_DATA_STEPS})
  include(${step})
endforeach()
add_custom_target(game_data ALL DEPENDS ${TALLOWICK_DATA_OUTPUTS})
