# Real, independent peers on the wire: Wireshark's dissector reads what our
# sender sends, OLA's daemon receives our universes and sends us its own.
# Every one runs in a network namespace of its own (NETNS) and stops its
# peers itself; the time-outs bound a peer that hangs.
set(LUMA_PEER_SUPPORT
    ${CMAKE_CURRENT_LIST_DIR}/peers/PeerProcess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peers/PeerNetwork.cpp)

luma_add_test(NAME sacn_peer_tshark
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/peers/TsharkPeerTest.cpp
                      ${CMAKE_CURRENT_LIST_DIR}/peers/TsharkCapture.cpp
                      ${LUMA_PEER_SUPPORT}
              LIBS luma_sacn
              NETNS TIMEOUT 180)

luma_add_test(NAME sacn_peer_ola
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/peers/OlaPeerTest.cpp
                      ${CMAKE_CURRENT_LIST_DIR}/peers/OlaPeer.cpp
                      ${LUMA_PEER_SUPPORT}
              LIBS luma_sacn
              NETNS TIMEOUT 240)

foreach(peer_test sacn_peer_tshark sacn_peer_ola)
  target_compile_definitions(${peer_test} PRIVATE LUMA_PEERS_DIR="${CMAKE_CURRENT_LIST_DIR}/peers")
  target_include_directories(${peer_test} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/peers)
  set_tests_properties(${peer_test} PROPERTIES LABELS "peers")
endforeach()
