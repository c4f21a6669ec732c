# The streaming ACN transport: packets, addresses, sender and receiver logic
# against an in-memory socket service, and the socket service on real sockets
# inside the test's own network namespace.
luma_add_test(NAME SacnPacketTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/PacketTest.cpp LIBS luma_sacn)
luma_add_test(NAME SacnAddressTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/AddressTest.cpp LIBS luma_sacn)
luma_add_test(NAME SacnStreamServerTest
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/StreamServerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeSocketServ.cpp
              LIBS luma_sacn)
luma_add_test(NAME SacnStreamClientTest
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/StreamClientTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeSocketServ.cpp
              LIBS luma_sacn)
luma_add_test(NAME SacnSocketServTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/SocketServTest.cpp LIBS luma_sacn
              NETNS TIMEOUT 120)
