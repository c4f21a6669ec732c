find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
luma_add_test(NAME SliderTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SliderTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets Qt5::Test NO_GTEST_MAIN)
target_compile_definitions(SliderTest PRIVATE LUMA_ASSETS_DIR="${LUMA_ASSETS_DIR}")
add_dependencies(SliderTest luma_assets)
