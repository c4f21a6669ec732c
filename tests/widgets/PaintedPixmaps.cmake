luma_add_test(NAME PaintedPixmapsTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PaintedPixmapsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets NO_GTEST_MAIN)
