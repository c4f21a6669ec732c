# The real program driven from outside under the test's own X server, with
# its rig output received inside the test's own network namespace. Panels
# the window may still lack shift the layout the driver presses on.
set(LUMA_E2E_TIMELINE_HEIGHT 244)
set(LUMA_E2E_CLIP_PANEL_WIDTH 80)
luma_add_test(NAME ProgramEndToEndTest GL NETNS NO_GTEST_MAIN TIMEOUT 600
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramEndToEndTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramDriver.cpp
          ${CMAKE_SOURCE_DIR}/tests/rig/RawSacn.cpp
  LIBS luma_sacn Qt5::Gui)
target_include_directories(ProgramEndToEndTest PRIVATE ${CMAKE_SOURCE_DIR}/tests/rig)
add_dependencies(ProgramEndToEndTest lumaTile)
target_compile_definitions(ProgramEndToEndTest PRIVATE
  LUMA_PROGRAM="$<TARGET_FILE:lumaTile>"
  LUMA_BUILD_DIR="${CMAKE_BINARY_DIR}"
  LUMA_TIMELINE_HEIGHT=${LUMA_E2E_TIMELINE_HEIGHT}
  LUMA_CLIP_PANEL_WIDTH=${LUMA_E2E_CLIP_PANEL_WIDTH})
