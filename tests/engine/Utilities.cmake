luma_add_test(NAME GlimUtilsTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlimUtilsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GlimUtilsAttributeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/StopwatchTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MutexTest.cpp
  LIBS luma_engine)
luma_add_test(NAME IdRegistryTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/IdRegistryTest.cpp
  LIBS luma_engine)
