# Every fuzz target's corpus is replayed by the test build, under its
# sanitizers, through a small driver in place of libFuzzer: the same target
# source runs on every seed and every input that once made it fail.
function(luma_fuzz_target)
  cmake_parse_arguments(F "PLUGINS" "NAME" "SOURCES;LIBS" ${ARGN})
  set(exe ${F_NAME}_replay)
  add_executable(${exe} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_SOURCE_DIR}/tests/sacn ${CMAKE_SOURCE_DIR}/tests/engine)
  target_link_libraries(${exe} PRIVATE ${F_LIBS} Threads::Threads)
  if(F_PLUGINS)
    target_compile_definitions(${exe} PRIVATE LUMA_FUZZ_PLUGIN_DIR="${LUMA_PLUGIN_DIR}")
    add_dependencies(${exe} luma_assets)
  endif()
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  luma_add_script_test(NAME ${F_NAME}_corpus TIMEOUT 120 LABELS fuzz
    COMMAND $<TARGET_FILE:${exe}> ${CMAKE_SOURCE_DIR}/tests/fuzz/${F_NAME})
endfunction()

include(${CMAKE_SOURCE_DIR}/fuzz/Targets.cmake)

# Writes the seed files with the program's own writers (run by hand).
add_executable(fuzz_make_seeds ${CMAKE_CURRENT_LIST_DIR}/MakeSeeds.cpp)
target_include_directories(fuzz_make_seeds PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
target_link_libraries(fuzz_make_seeds PRIVATE luma_rig luma_engine luma_sacn)
set_target_properties(fuzz_make_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
