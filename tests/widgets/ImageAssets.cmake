# The images as painted into the build's assets folder.
luma_add_test(NAME ImageAssetsTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageAssetsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_imagegen_lib luma_widgets NO_GTEST_MAIN)
target_compile_definitions(ImageAssetsTest PRIVATE
  LUMA_ASSETS_DIR="${LUMA_ASSETS_DIR}" LUMA_IMAGE_MANIFEST="${LUMA_IMAGE_MANIFEST}")
add_dependencies(ImageAssetsTest luma_assets)
