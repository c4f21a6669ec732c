# The whole window against the real engine, on the test's own X server (the
# stage is an OpenGL widget) and in a network namespace of its own (a patch
# starts the sACN output). It runs from a folder of its own with an assets
# folder beside it: the program's images and shaders, and two small effects
# (a copy of the one library, so that the load bar moves in more than one
# step and an effect index other than 0 can be picked).
set(MAIN_WINDOW_TEST_DIR ${CMAKE_BINARY_DIR}/tests/mainwindow)
set(MAIN_WINDOW_SECOND_PLUGIN ${MAIN_WINDOW_TEST_DIR}/assets/plugins/Spare/Spare.so)
file(MAKE_DIRECTORY ${MAIN_WINDOW_TEST_DIR}/assets/plugins)
file(CREATE_LINK ${LUMA_ASSETS_DIR}/images ${MAIN_WINDOW_TEST_DIR}/assets/images SYMBOLIC)
file(CREATE_LINK ${LUMA_ASSETS_DIR}/shaders ${MAIN_WINDOW_TEST_DIR}/assets/shaders SYMBOLIC)
file(CREATE_LINK ${CMAKE_BINARY_DIR}/tests/render-plugins/Shapes ${MAIN_WINDOW_TEST_DIR}/assets/plugins/Shapes SYMBOLIC)
add_custom_command(OUTPUT ${MAIN_WINDOW_SECOND_PLUGIN}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:luma_test_shapes_plugin> ${MAIN_WINDOW_SECOND_PLUGIN}
  DEPENDS luma_test_shapes_plugin)
add_custom_target(luma_main_window_plugins DEPENDS ${MAIN_WINDOW_SECOND_PLUGIN})

find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
foreach(topic MainWindow MainWindowWiring)
  luma_add_test(NAME ${topic}Test GL NETNS NO_GTEST_MAIN
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${topic}Test.cpp ${CMAKE_SOURCE_DIR}/tests/render/GuiMain.cpp
    LIBS luma_ui Qt5::Test)
  set_target_properties(${topic}Test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MAIN_WINDOW_TEST_DIR})
  add_dependencies(${topic}Test luma_test_shapes_plugin luma_main_window_plugins luma_assets)
endforeach()
