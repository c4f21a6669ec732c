# The OSC control input.  Every test creates the engine, and the socket tests
# open the OSC port, so all of them run in a network namespace of their own.
luma_add_test(NAME rig_osc_address_table_test NETNS
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/OscAddressTableTest.cpp
              LIBS luma_rig luma_engine)
luma_add_test(NAME rig_osc_input_test NETNS
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/OscInputTest.cpp
              LIBS luma_rig luma_engine)
luma_add_test(NAME rig_osc_socket_test NETNS
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/OscSocketTest.cpp
              LIBS luma_rig luma_engine)
# liblo's command-line tools as the independent sender.
luma_add_test(NAME rig_osc_peer_test NETNS TIMEOUT 120
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/OscPeerTest.cpp
                      ${CMAKE_SOURCE_DIR}/tests/sacn/peers/PeerProcess.cpp
              LIBS luma_rig luma_engine)
target_include_directories(rig_osc_peer_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/sacn/peers)
set_tests_properties(rig_osc_peer_test PROPERTIES LABELS "peers")
