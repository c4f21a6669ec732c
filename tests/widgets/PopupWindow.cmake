luma_add_test(NAME PopupWindowTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PopupWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets NO_GTEST_MAIN)
