luma_add_test(NAME CommandMessageTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommandMessageTest.cpp
  LIBS luma_engine)

luma_add_test(NAME CommandProcessorTest NETNS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommandProcessorTest.cpp
  LIBS luma_engine)
