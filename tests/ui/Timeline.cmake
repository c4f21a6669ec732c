find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
# The timeline and clip panels against an engine of their own (NETNS: the
# engine owns the rig output and OSC input).
set(UI_TEST_MAIN ${CMAKE_SOURCE_DIR}/tests/widgets/WidgetTestMain.cpp)
luma_add_test(NAME TimelineDropTest NETNS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TimelineDropTest.cpp ${UI_TEST_MAIN}
  LIBS luma_ui
  NO_GTEST_MAIN)
target_include_directories(TimelineDropTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/widgets)
luma_add_test(NAME TimelineEditTest NETNS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TimelineEditTest.cpp ${UI_TEST_MAIN}
  LIBS luma_ui Qt5::Test
  NO_GTEST_MAIN)
target_include_directories(TimelineEditTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/widgets)
luma_add_test(NAME TimelinePaintTest NETNS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TimelinePaintTest.cpp ${UI_TEST_MAIN}
  LIBS luma_ui Qt5::Test
  NO_GTEST_MAIN)
target_include_directories(TimelinePaintTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/widgets)
luma_add_test(NAME ClipPanelTest NETNS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClipPanelTest.cpp ${UI_TEST_MAIN}
  LIBS luma_ui
  NO_GTEST_MAIN)
target_include_directories(ClipPanelTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/widgets)
# A take records touches only once an effect is on the stage: the engine's
# recording test library stands in for an effect.
add_dependencies(ClipPanelTest luma_test_recording_plugin)
target_compile_definitions(ClipPanelTest PRIVATE
  UI_TEST_EFFECT_LIBRARY="$<TARGET_FILE:luma_test_recording_plugin>")
luma_add_test(NAME TimelinePopupsTest NETNS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PopupsTest.cpp ${UI_TEST_MAIN}
  LIBS luma_ui
  NO_GTEST_MAIN)
target_include_directories(TimelinePopupsTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/widgets)
# The whole program under Xvfb, driven by xdotool, inside a namespace of its
# own; an E1.31 receiver of the test's own watches the universe.
luma_add_script_test(NAME TimelineEndToEnd GL NETNS TIMEOUT 900
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/timeline_end_to_end.py $<TARGET_FILE:lumaTile>
          ${CMAKE_CURRENT_LIST_DIR}/e131_watch.py)
