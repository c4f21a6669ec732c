luma_add_test(NAME ButtonTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ButtonTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets NO_GTEST_MAIN)
