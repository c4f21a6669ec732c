luma_add_test(NAME TrashBinTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TrashBinTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets NO_GTEST_MAIN)
