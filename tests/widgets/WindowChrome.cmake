luma_add_test(NAME WindowChromeTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowChromeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets NO_GTEST_MAIN)
# Creates the engine, which may open input sockets: in a namespace of its own.
luma_add_test(NAME WindowBarEngineTest NETNS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowBarEngineTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets NO_GTEST_MAIN)
