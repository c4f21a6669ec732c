luma_add_test(NAME WindowChromeTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowChromeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets NO_GTEST_MAIN)
