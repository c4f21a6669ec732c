# The patch editor: its rules without a display, then the grid, the bars and
# the popups on the test's own X server, and the way out to the wire inside a
# network namespace of its own.
luma_add_test(NAME setup_patch_addressing_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PatchAddressingTest.cpp
  LIBS luma_setup)
luma_add_test(NAME setup_patch_grid_test GL NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PatchGridTest.cpp ${CMAKE_SOURCE_DIR}/tests/render/GuiMain.cpp
  LIBS luma_setup)
target_include_directories(setup_patch_grid_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/widgets)
find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
luma_add_test(NAME setup_patch_setup_test GL NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PatchSetupTest.cpp ${CMAKE_SOURCE_DIR}/tests/render/GuiMain.cpp
  LIBS luma_setup Qt5::Test)
target_include_directories(setup_patch_setup_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/widgets)
luma_add_test(NAME setup_patch_wire_test GL NETNS NO_GTEST_MAIN TIMEOUT 120
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PatchWireTest.cpp ${CMAKE_SOURCE_DIR}/tests/render/GuiMain.cpp
          ${CMAKE_SOURCE_DIR}/tests/rig/RawSacn.cpp
  LIBS luma_setup luma_rig luma_sacn)
target_include_directories(setup_patch_wire_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/widgets ${CMAKE_SOURCE_DIR}/tests/rig)

# The whole program: the script drives the real window with xdotool on the
# test's own X server; its helper finds controls on screenshots and listens
# to E1.31 inside the test's namespace.
add_executable(patch_end_to_end_tool ${CMAKE_CURRENT_LIST_DIR}/PatchEndToEndTool.cpp ${CMAKE_SOURCE_DIR}/tests/rig/RawSacn.cpp)
target_include_directories(patch_end_to_end_tool PRIVATE ${CMAKE_SOURCE_DIR}/tests/rig)
target_link_libraries(patch_end_to_end_tool PRIVATE luma_sacn Qt5::Gui Threads::Threads)
set_target_properties(patch_end_to_end_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
luma_add_script_test(NAME setup_patch_editor_end_to_end GL NETNS TIMEOUT 240
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/patch_editor_end_to_end.sh $<TARGET_FILE:lumaTile>
          $<TARGET_FILE:patch_end_to_end_tool>)
