# The engine starts the rig output and the OSC input from its settings, so
# everything that creates it runs inside a network namespace of its own.
luma_add_test(NAME engine_engine_test NETNS SOURCES EngineTest.cpp LIBS luma_engine)
luma_add_script_test(NAME engine_program_starts GL NETNS
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/program_starts.sh $<TARGET_FILE:lumaTile> 6)
# Counts the threads and sockets the engine's destruction starts; its own
# binary, since it stands in front of pthread_create and socket.
luma_add_test(NAME engine_exit_test NETNS SOURCES EngineExitTest.cpp LIBS luma_engine ${CMAKE_DL_LIBS})
# Opening shows beyond memory under a limited address space, in a child
# process, with the six effects. It creates the engine (no input or output
# configured). Skips itself in a sanitizer build: those allocators end the
# process on the first failed mapping.
luma_add_test(NAME engine_show_memory_limit_test NETNS SOURCES ShowMemoryLimitTest.cpp LIBS luma_engine TIMEOUT 120)
target_compile_definitions(engine_show_memory_limit_test PRIVATE LUMA_TEST_PLUGIN_DIR="${LUMA_PLUGIN_DIR}")
add_dependencies(engine_show_memory_limit_test luma_assets)
# Replaces operator new to run out of memory on cue: a binary of its own.
luma_add_test(NAME engine_instance_room_test SOURCES InstanceRoomTest.cpp LIBS luma_engine)
