# The whole window against the real engine, on the test's own X server (the
# stage is an OpenGL widget) and in a network namespace of its own (a patch
# starts the sACN output). It runs from a folder of its own with an assets
# folder beside it: the program's images and shaders, and one small effect.
set(MAIN_WINDOW_TEST_DIR ${CMAKE_BINARY_DIR}/tests/mainwindow)
file(MAKE_DIRECTORY ${MAIN_WINDOW_TEST_DIR}/assets/plugins)
file(CREATE_LINK ${LUMA_ASSETS_DIR}/images ${MAIN_WINDOW_TEST_DIR}/assets/images SYMBOLIC)
file(CREATE_LINK ${LUMA_ASSETS_DIR}/shaders ${MAIN_WINDOW_TEST_DIR}/assets/shaders SYMBOLIC)
file(CREATE_LINK ${CMAKE_BINARY_DIR}/tests/render-plugins/Shapes ${MAIN_WINDOW_TEST_DIR}/assets/plugins/Shapes SYMBOLIC)

luma_add_test(NAME MainWindowTest GL NETNS NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp ${CMAKE_SOURCE_DIR}/tests/render/GuiMain.cpp
  LIBS luma_ui Qt5::Test)
set_target_properties(MainWindowTest PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MAIN_WINDOW_TEST_DIR})
add_dependencies(MainWindowTest luma_test_shapes_plugin luma_assets)
