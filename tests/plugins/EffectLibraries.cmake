# The six effect libraries as built into the assets folder, and the image
# generator that paints their icons and textures.
luma_add_test(NAME effect_libraries_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EffectLibrariesTest.cpp
  LIBS luma_pluginframework)
target_compile_definitions(effect_libraries_test PRIVATE LUMA_PLUGIN_DIR="${LUMA_PLUGIN_DIR}")
add_dependencies(effect_libraries_test luma_assets)

# Glyphs built from font outlines need a GUI application: the offscreen one.
luma_add_test(NAME image_generator_test NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageGeneratorTest.cpp ${CMAKE_SOURCE_DIR}/tests/engine/OffscreenGuiMain.cpp
  LIBS luma_imagegen_lib)
target_compile_definitions(image_generator_test PRIVATE LUMA_IMAGE_MANIFEST="${LUMA_IMAGE_MANIFEST}")

# The same folder through the program's own plug-in host.
luma_add_test(NAME effect_folder_test NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EffectFolderTest.cpp
  LIBS luma_engine)
target_compile_definitions(effect_folder_test PRIVATE LUMA_PLUGIN_DIR="${LUMA_PLUGIN_DIR}")
add_dependencies(effect_folder_test luma_assets)
