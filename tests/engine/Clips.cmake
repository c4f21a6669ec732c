# Clips, the recorder and the show document on their own, without an engine.
luma_add_test(NAME ClipTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClipTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ShowFileTest.cpp
  LIBS luma_engine)
