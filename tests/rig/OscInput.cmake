# The OSC control input.  Every test creates the engine, and the socket tests
# open the OSC port, so all of them run in a network namespace of their own.
luma_add_test(NAME rig_osc_address_table_test NETNS
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/OscAddressTableTest.cpp
              LIBS luma_rig luma_engine)
luma_add_test(NAME rig_osc_input_test NETNS
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/OscInputTest.cpp
              LIBS luma_rig luma_engine)
