find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
# The stage panels against the real engine, which may open sockets: each in a
# network namespace of its own.
set(PANEL_TEST_MAIN ${CMAKE_SOURCE_DIR}/tests/widgets/WidgetTestMain.cpp)

luma_add_test(NAME EffectPanelTest NETNS NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EffectPanelTest.cpp ${PANEL_TEST_MAIN}
  LIBS luma_ui Qt5::Test)
add_dependencies(EffectPanelTest luma_test_recording_plugin luma_test_broken_library)
target_compile_definitions(EffectPanelTest PRIVATE
  RECORDING_PLUGIN="$<TARGET_FILE:luma_test_recording_plugin>"
  BROKEN_LIBRARY="$<TARGET_FILE:luma_test_broken_library>")

luma_add_test(NAME SliderGradientPanelTest NETNS NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SliderGradientPanelTest.cpp ${PANEL_TEST_MAIN}
  LIBS luma_ui Qt5::Test)

luma_add_test(NAME PlaybackPanelTest NETNS NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackPanelTest.cpp ${PANEL_TEST_MAIN}
  LIBS luma_ui Qt5::Test)

luma_add_test(NAME NewClipPanelTest NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NewClipPanelTest.cpp ${PANEL_TEST_MAIN}
  LIBS luma_ui Qt5::Test)
