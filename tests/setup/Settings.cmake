# The settings panel, its menu and pages. Every test creates the engine, which
# may open input sockets: each runs in a network namespace of its own.
foreach(topic SettingsPanel SettingsPages)
  luma_add_test(NAME setup_${topic}Test NETNS NO_GTEST_MAIN
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${topic}Test.cpp ${CMAKE_SOURCE_DIR}/tests/widgets/WidgetTestMain.cpp
            ${CMAKE_CURRENT_LIST_DIR}/SettingsTestSupport.h
    LIBS luma_setup)
endforeach()
