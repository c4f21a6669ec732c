luma_add_test(NAME ConfigurationTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConfigurationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/VersionNumberTest.cpp
  LIBS luma_engine)
