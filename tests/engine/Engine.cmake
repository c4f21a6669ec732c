luma_add_test(NAME engine_engine_test SOURCES EngineTest.cpp LIBS luma_engine)
luma_add_script_test(NAME engine_program_starts GL
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/program_starts.sh $<TARGET_FILE:lumaTile> 6)
