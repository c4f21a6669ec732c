luma_add_test(NAME engine_engine_test SOURCES EngineTest.cpp LIBS luma_engine)
