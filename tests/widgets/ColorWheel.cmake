find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
luma_add_test(NAME ColorWheelTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ColorWheelTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets Qt5::Test NO_GTEST_MAIN)
# Picks are checked against the wheel image the build paints.
target_compile_definitions(ColorWheelTest PRIVATE LUMA_ASSETS_DIR="${LUMA_ASSETS_DIR}")
add_dependencies(ColorWheelTest luma_assets)
