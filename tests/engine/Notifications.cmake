luma_add_test(NAME NotificationManagerTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NotificationManagerTest.cpp
  LIBS luma_engine)
