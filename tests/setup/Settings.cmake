# The settings panel, its menu and pages. Every test creates the engine, which
# may open input sockets: each runs in a network namespace of its own.
foreach(topic SettingsPanel SettingsPages)
  luma_add_test(NAME setup_${topic}Test NETNS NO_GTEST_MAIN
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${topic}Test.cpp ${CMAKE_SOURCE_DIR}/tests/widgets/WidgetTestMain.cpp
            ${CMAKE_CURRENT_LIST_DIR}/SettingsTestSupport.h
    LIBS luma_setup)
endforeach()

# The external-control page against real senders: liblo's oscsend and a plain
# sACN source, inside the test's own network namespace.
luma_add_test(NAME setup_SettingsLiveInputTest NETNS NO_GTEST_MAIN TIMEOUT 120
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsLiveInputTest.cpp ${CMAKE_SOURCE_DIR}/tests/widgets/WidgetTestMain.cpp
          ${CMAKE_SOURCE_DIR}/tests/rig/RawSacn.cpp ${CMAKE_SOURCE_DIR}/tests/sacn/peers/PeerProcess.cpp
  LIBS luma_setup luma_sacn)
target_include_directories(setup_SettingsLiveInputTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/rig
                           ${CMAKE_SOURCE_DIR}/tests/sacn/peers)
set_tests_properties(setup_SettingsLiveInputTest PROPERTIES LABELS "peers")

# The FX page against the stage on software GL: the bars change the read-back.
luma_add_test(NAME setup_SettingsFxStageTest GL NETNS NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsFxStageTest.cpp ${CMAKE_SOURCE_DIR}/tests/render/GuiMain.cpp
  LIBS luma_setup luma_render)
add_dependencies(setup_SettingsFxStageTest luma_test_shapes_plugin)
target_compile_definitions(setup_SettingsFxStageTest PRIVATE SHAPES_PLUGIN_DIR="${CMAKE_BINARY_DIR}/tests/render-plugins")

# The settings menu in the real program under the test's own X server.
luma_add_script_test(NAME setup_program_settings_menu GL NETNS
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/program_settings_menu.sh $<TARGET_FILE:lumaTile>)
