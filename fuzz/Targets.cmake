# The fuzz targets, one line each: read twice, by the fuzz build (fuzz/CMakeLists.txt,
# clang with libFuzzer) and by the corpus replay of the test build
# (tests/fuzz/Replay.cmake), each with its own luma_fuzz_target(). Sources are
# relative to this folder. Each target's seed corpus is tests/fuzz/<name>/.
set(LUMA_FUZZ_DIR ${CMAKE_SOURCE_DIR}/fuzz)
set(LUMA_FAKE_SOCKETS ${CMAKE_SOURCE_DIR}/tests/sacn/FakeSocketServ.cpp)
# In every target: the process's socket() refuses.
set(LUMA_NO_SOCKETS ${LUMA_FUZZ_DIR}/NoSockets.cpp)

luma_fuzz_target(NAME fuzz_e131_receiver
  SOURCES ${LUMA_FUZZ_DIR}/E131ReceiverFuzz.cpp ${LUMA_FAKE_SOCKETS} ${LUMA_NO_SOCKETS}
  LIBS luma_sacn)
luma_fuzz_target(NAME fuzz_command_message
  SOURCES ${LUMA_FUZZ_DIR}/CommandMessageFuzz.cpp ${LUMA_NO_SOCKETS}
  LIBS luma_engine)
luma_fuzz_target(NAME fuzz_settings
  SOURCES ${LUMA_FUZZ_DIR}/SettingsFuzz.cpp ${LUMA_NO_SOCKETS}
  LIBS luma_engine)
luma_fuzz_target(NAME fuzz_osc_input
  SOURCES ${LUMA_FUZZ_DIR}/OscInputFuzz.cpp ${LUMA_NO_SOCKETS}
  LIBS luma_rig luma_engine)
luma_fuzz_target(NAME fuzz_dmx_input
  SOURCES ${LUMA_FUZZ_DIR}/DmxInputFuzz.cpp ${LUMA_NO_SOCKETS}
  LIBS luma_rig luma_engine)
luma_fuzz_target(NAME fuzz_patch
  SOURCES ${LUMA_FUZZ_DIR}/PatchFuzz.cpp ${LUMA_NO_SOCKETS}
  LIBS luma_rig luma_engine)
# These two load the six effects from the build's plug-in folder.
luma_fuzz_target(NAME fuzz_show_file PLUGINS
  SOURCES ${LUMA_FUZZ_DIR}/ShowFileFuzz.cpp ${LUMA_NO_SOCKETS}
  LIBS luma_rig luma_engine)
luma_fuzz_target(NAME fuzz_command_stream PLUGINS
  SOURCES ${LUMA_FUZZ_DIR}/CommandStreamFuzz.cpp ${LUMA_NO_SOCKETS}
  LIBS luma_rig luma_engine)
