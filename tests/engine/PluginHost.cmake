# The plug-in host, driven against small libraries of its own: one that records
# every call, one that is a Qt plug-in but no effect, and one that is no
# plug-in at all. The test lays them out in a plug-in folder of its own.
set(HOST_TEST_PLUGIN_DIR ${CMAKE_BINARY_DIR}/tests/engine-plugins)

function(luma_host_test_module target source)
  add_library(${target} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/plugins/${source})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/plugins/framework ${CMAKE_SOURCE_DIR}/engine)
  target_link_libraries(${target} PRIVATE Qt5::Core Qt5::Gui)
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${HOST_TEST_PLUGIN_DIR})
endfunction()

luma_host_test_module(luma_test_recording_plugin RecordingPlugin.cpp)
luma_host_test_module(luma_test_foreign_plugin ForeignPlugin.cpp)
luma_host_test_module(luma_test_broken_library BrokenLibrary.cpp)

luma_add_test(NAME PluginHostTest NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PluginHostTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/OffscreenGuiMain.cpp
  LIBS luma_engine)
add_dependencies(PluginHostTest luma_test_recording_plugin luma_test_foreign_plugin luma_test_broken_library)
target_compile_definitions(PluginHostTest PRIVATE
  RECORDING_PLUGIN_PATH="$<TARGET_FILE:luma_test_recording_plugin>"
  FOREIGN_PLUGIN_PATH="$<TARGET_FILE:luma_test_foreign_plugin>"
  BROKEN_LIBRARY_PATH="$<TARGET_FILE:luma_test_broken_library>")
