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
