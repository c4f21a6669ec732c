# What the stage, its video window and the patch grid release at exit after
# a window manager's close has destroyed their windows. The engine runs, so
# the test has a network namespace of its own.
luma_add_test(NAME render_ExitReleaseTest GL NETNS NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ExitReleaseTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/GuiMain.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/StageFixture.h
  LIBS luma_setup luma_render luma_engine)
add_dependencies(render_ExitReleaseTest luma_test_shapes_plugin)
target_compile_definitions(render_ExitReleaseTest PRIVATE SHAPES_PLUGIN_DIR="${CMAKE_BINARY_DIR}/tests/render-plugins")
