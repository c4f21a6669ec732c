# The particle framework: value helpers, particles and emitters without GL, and
# the emitter's drawing read back from a private X server.
luma_add_test(NAME plugin_math_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PluginMathTest.cpp
  LIBS luma_pluginframework)
# A short timeout: an emission loop that never ends shows as a hang here.
luma_add_test(NAME particle_system_test TIMEOUT 60
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParticleSystemTest.cpp
  LIBS luma_pluginframework)
luma_add_test(NAME particle_draw_test GL NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParticleDrawTest.cpp
  LIBS luma_pluginframework)
luma_add_test(NAME particle_pool_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParticlePoolTest.cpp
  LIBS luma_pluginframework)
