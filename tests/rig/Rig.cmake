# The rig output and the DMX control input.  Model and conversion tests open
# no sockets; everything that starts the output thread runs in a network
# namespace of its own.
luma_add_test(NAME rig_patch_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PatchTest.cpp LIBS luma_rig luma_engine)
luma_add_test(NAME rig_lamp_writer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/LampWriterTest.cpp LIBS luma_rig luma_engine)
luma_add_test(NAME rig_dmx_input_test
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/DMXInterfaceTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordingCommandTarget.cpp
              LIBS luma_rig luma_engine)
set(LUMA_RIG_TEST_SUPPORT ${CMAKE_CURRENT_LIST_DIR}/RecordingCommandTarget.cpp ${CMAKE_CURRENT_LIST_DIR}/RawSacn.cpp)
luma_add_test(NAME rig_output_test NETNS TIMEOUT 120
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/RigOutputTest.cpp ${LUMA_RIG_TEST_SUPPORT}
              LIBS luma_rig luma_engine luma_sacn)
luma_add_test(NAME rig_show_test NETNS SOURCES ${CMAKE_CURRENT_LIST_DIR}/RigShowTest.cpp LIBS luma_rig luma_engine)
luma_add_test(NAME rig_peers_test NETNS TIMEOUT 240
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/RigPeersTest.cpp ${LUMA_RIG_TEST_SUPPORT} ${CMAKE_SOURCE_DIR}/tests/sacn/peers/PeerProcess.cpp ${CMAKE_SOURCE_DIR}/tests/sacn/peers/PeerNetwork.cpp
                      ${CMAKE_SOURCE_DIR}/tests/sacn/peers/OlaPeer.cpp ${CMAKE_SOURCE_DIR}/tests/sacn/peers/TsharkCapture.cpp
              LIBS luma_rig luma_engine luma_sacn)
target_compile_definitions(rig_peers_test PRIVATE LUMA_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/sacn/peers")
target_include_directories(rig_peers_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/sacn/peers)
set_tests_properties(rig_peers_test PROPERTIES LABELS "peers")
target_compile_definitions(rig_peers_test PRIVATE QT_NO_KEYWORDS)
luma_add_test(NAME rig_stress_test NETNS TIMEOUT 240
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/RigStressTest.cpp ${LUMA_RIG_TEST_SUPPORT}
              LIBS luma_rig luma_engine luma_sacn)
