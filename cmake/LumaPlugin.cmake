# luma_add_effect(<Name> SOURCES <files...>)
#
# An effect library is a Qt plug-in module placed at assets/plugins/<Name>/<Name>.so
# beside the program, with no "lib" prefix, so that its show-file identifier is
# "<Name>/<Name>.so".
function(luma_add_effect name)
  cmake_parse_arguments(E "" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT E_OUTPUT_DIR)
    set(E_OUTPUT_DIR ${LUMA_PLUGIN_DIR}/${name})
  endif()
  add_library(${name} MODULE ${E_SOURCES})
  target_link_libraries(${name} PRIVATE luma_pluginframework ${E_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${E_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden)
endfunction()
