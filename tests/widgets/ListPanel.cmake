luma_add_test(NAME ListPanelTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListPanelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets
  NO_GTEST_MAIN)
