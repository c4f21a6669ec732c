# Ending the real program on the test's own X server, after each kind of
# session and in both ways an operator closes it. The helper asks the window
# to close as a window manager does; the patch editor's helper finds icons on
# screenshots.
find_package(X11 REQUIRED)
add_executable(close_request_tool ${CMAKE_CURRENT_LIST_DIR}/CloseRequestTool.cpp)
target_include_directories(close_request_tool PRIVATE ${X11_INCLUDE_DIR})
target_link_libraries(close_request_tool PRIVATE ${X11_LIBRARIES})
set_target_properties(close_request_tool PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
# The long save opens and saves a show of some 20 MB: most of a minute each
# in a sanitizer build, longer on a loaded machine.
foreach(session idle video video-off patch modified modified-cancel long-save)
  set(timeout 240)
  if(session STREQUAL "long-save")
    set(timeout 900)
  endif()
  foreach(way wm quit)
    luma_add_script_test(NAME ui_program_exit_${session}_${way} GL NETNS TIMEOUT ${timeout}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/program_exit.sh $<TARGET_FILE:lumaTile>
              $<TARGET_FILE:patch_end_to_end_tool> $<TARGET_FILE:close_request_tool> ${session} ${way})
  endforeach()
endforeach()
