# Each layer's library sees the headers of the layers below it and no others.
# A probe is a one-line source that includes one header, compiled as its own
# target against one layer's library only when its test builds it: a header
# from above must be "not found", and a header from below must compile.
#   layer library        blind|sees  header (folder/ for a header of the game)
set(TALLOWICK_LAYER_PROBES
  "tallowick_platform   blind  archive/GfxDb.h"
  "tallowick_platform   blind  app/Unit1.h"
  "tallowick_archive    blind  engine/GfxSprite.h"
  "tallowick_archive    blind  SDL.h"
  "tallowick_archive    sees   platform/Canvas.h"
  "tallowick_engine     blind  gui/GuiControls.h"
  "tallowick_engine     blind  content/ParticleRecord.h"
  "tallowick_engine     sees   archive/GfxImages.h"
  "tallowick_gui        blind  game/GameClasses.h"
  "tallowick_gui        blind  menus/Settings.h"
  "tallowick_gui        sees   engine/GfxSprite.h"
  "tallowick_content    blind  gui/GuiControls.h"
  "tallowick_content    sees   archive/GfxMD5.h"
  "tallowick_core       blind  content/ArchiveWriter.h"
  "tallowick_core       blind  SDL.h"
  "tallowick_core       sees   gui/GuiControls.h")

set(probe_dir ${CMAKE_CURRENT_BINARY_DIR}/layer_probes)
foreach(probe ${TALLOWICK_LAYER_PROBES})
  string(REGEX REPLACE " +" ";" fields "${probe}")
  list(GET fields 0 layer)
  list(GET fields 1 expect)
  list(GET fields 2 path)
  get_filename_component(header ${path} NAME)
  if(NOT path STREQUAL header AND NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${path})
    message(FATAL_ERROR "layer probe: src/${path} does not exist")
  endif()
  string(REGEX REPLACE "^tallowick_" "" short ${layer})
  string(MAKE_C_IDENTIFIER "${short}_${expect}_${header}" name)
  file(CONFIGURE OUTPUT ${probe_dir}/${name}.cpp CONTENT "#include \"${header}\"\n")
  add_library(layer_probe_${name} OBJECT EXCLUDE_FROM_ALL ${probe_dir}/${name}.cpp)
  target_link_libraries(layer_probe_${name} PRIVATE ${layer})
  add_test(NAME Layers.${name}
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_${name})
  # Probes build in the one build tree: one at a time.
  set_tests_properties(Layers.${name} PROPERTIES RESOURCE_LOCK tallowick_build_tree)
  if(expect STREQUAL "blind")
    string(REPLACE "." "\\." pattern ${header})
    # g++ and clang word a missing header differently.
    set_tests_properties(Layers.${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${pattern}: No such file or directory|'${pattern}' file not found")
  endif()
endforeach()
