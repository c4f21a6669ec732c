# The effect manager against copies of the plug-in host's recording library,
# laid out as a plug-in folder by the test itself. It changes the rig input
# and the OSC port, which start the rig-output and OSC threads: their sockets
# stay inside the test's own network namespace.
luma_add_test(NAME EffectManagerTest NO_GTEST_MAIN NETNS
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/EffectManagerTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/RecordingTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/TimelineEditTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ShowRoundTripTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/OffscreenGuiMain.cpp
  LIBS luma_engine
  TIMEOUT 60)
add_dependencies(EffectManagerTest luma_test_recording_plugin luma_test_broken_library)
target_compile_definitions(EffectManagerTest PRIVATE
  EFFECTS_RECORDING_PLUGIN="$<TARGET_FILE:luma_test_recording_plugin>"
  EFFECTS_BROKEN_LIBRARY="$<TARGET_FILE:luma_test_broken_library>")
