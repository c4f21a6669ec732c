# luma_add_effect(<Name> [SOURCES <files...>] [LIBS <targets...>] [OUTPUT_DIR <dir>])
#
# An effect library is a Qt plug-in module placed at assets/plugins/<Name>/<Name>.so
# beside the program, with no "lib" prefix, so that its show-file identifier is
# "<Name>/<Name>.so". Without SOURCES it is built from every source in its folder,
# like the static libraries. The plug-in framework is linked into each library:
# each carries its own copy, with its own library-wide texture and callback.
# Every effect is listed in the global property LUMA_EFFECTS, so that the assets
# and the tests can depend on all of them.
function(luma_add_effect name)
  cmake_parse_arguments(E "" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT E_OUTPUT_DIR)
    set(E_OUTPUT_DIR ${LUMA_PLUGIN_DIR}/${name})
  endif()
  if(NOT E_SOURCES)
    file(GLOB E_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_library(${name} MODULE ${E_SOURCES})
  target_link_libraries(${name} PRIVATE luma_pluginframework ${E_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${E_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  set_property(GLOBAL APPEND PROPERTY LUMA_EFFECTS ${name})
endfunction()
