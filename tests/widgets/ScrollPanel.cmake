find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
luma_add_test(NAME ScrollPanelTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScrollPanelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets Qt5::Test
  NO_GTEST_MAIN)
