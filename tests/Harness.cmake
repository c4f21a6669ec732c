# The harness the whole-program tests share: the runner's X server and the
# session functions of program_session.sh.
luma_add_script_test(NAME harness_x11_socket_own GL NETNS TIMEOUT 60
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/x11_socket_own.sh)
# A program that cannot reach its X server ends at once; the waits for it
# must end as soon, and say why.
luma_add_script_test(NAME harness_program_session_ended GL NETNS TIMEOUT 300
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/program_session_ended.sh $<TARGET_FILE:lumaTile>)
