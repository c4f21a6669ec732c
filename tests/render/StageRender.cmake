# The stage on software GL, driving a small effect library of its own that
# draws a known picture. Tests that create the engine run in a network
# namespace of their own.
set(SHAPES_PLUGIN_DIR ${CMAKE_BINARY_DIR}/tests/render-plugins)
add_library(luma_test_shapes_plugin MODULE ${CMAKE_CURRENT_SOURCE_DIR}/plugins/ShapesPlugin.cpp)
target_include_directories(luma_test_shapes_plugin PRIVATE ${CMAKE_SOURCE_DIR}/plugins/framework ${CMAKE_SOURCE_DIR}/engine)
target_link_libraries(luma_test_shapes_plugin PRIVATE Qt5::Core Qt5::Gui OpenGL::GL)
set_target_properties(luma_test_shapes_plugin PROPERTIES
  PREFIX "" OUTPUT_NAME Shapes LIBRARY_OUTPUT_DIRECTORY ${SHAPES_PLUGIN_DIR}/Shapes)

foreach(topic StageRender StageInput VideoOutput)
  luma_add_test(NAME render_${topic}Test GL NETNS NO_GTEST_MAIN
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${topic}Test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/GuiMain.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/StageFixture.h
    LIBS luma_render luma_engine)
  add_dependencies(render_${topic}Test luma_test_shapes_plugin)
  target_compile_definitions(render_${topic}Test PRIVATE SHAPES_PLUGIN_DIR="${SHAPES_PLUGIN_DIR}")
endforeach()

luma_add_test(NAME render_GeometryTest GL NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GeometryTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/GuiMain.cpp
  LIBS luma_render)
luma_add_test(NAME render_DigitsGLTest SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DigitsGLTest.cpp LIBS luma_render)

# The real program under the test's own X server with synthetic input.
luma_add_script_test(NAME render_program_screenshots GL NETNS
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/program_screenshots.sh $<TARGET_FILE:lumaTile>)

# The same stage with the engine's own rig output: the read-back leaves as
# sACN inside the test's network namespace.
luma_add_test(NAME render_StageRigOutputTest GL NETNS NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StageRigOutputTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/GuiMain.cpp
          ${CMAKE_SOURCE_DIR}/tests/rig/RawSacn.cpp
  LIBS luma_render luma_engine luma_rig luma_sacn)
add_dependencies(render_StageRigOutputTest luma_test_shapes_plugin)
target_compile_definitions(render_StageRigOutputTest PRIVATE SHAPES_PLUGIN_DIR="${SHAPES_PLUGIN_DIR}")
target_include_directories(render_StageRigOutputTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/rig)
