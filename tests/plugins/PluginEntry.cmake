# The instance base and the per-library dispatcher, driven with a fake host.
luma_add_test(NAME plugin_entry_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PluginBaseDataTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectDispatcherTest.cpp
  LIBS luma_pluginframework)
