luma_add_test(NAME ConfirmPopupTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConfirmPopupTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets NO_GTEST_MAIN)
