# The six effects, reached through the static libraries their modules are
# built from: logic without pixels, and each effect drawn into a small
# framebuffer on a private X server and read back.
luma_add_test(NAME rope_system_test TIMEOUT 60
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RopeSystemTest.cpp
  LIBS luma_pluginframework)
luma_add_test(NAME aquavat_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AquavatTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectTouch.h
  LIBS luma_effect_aquavat)
luma_add_test(NAME rope_trail_effects_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RopeTrailEffectsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectTouch.h
  LIBS luma_effect_daziva luma_effect_faeglint)
luma_add_test(NAME pulzo_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PulzoTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectTouch.h
  LIBS luma_effect_pulzo)
luma_add_test(NAME dedod_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DedodTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectTouch.h
  LIBS luma_effect_dedod)
luma_add_test(NAME ashlift_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AshliftTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectTouch.h
  LIBS luma_effect_ashlift)
luma_add_test(NAME effect_draw_test GL NO_GTEST_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EffectDrawTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectTouch.h
  LIBS luma_effect_aquavat luma_effect_ashlift luma_effect_daziva luma_effect_dedod luma_effect_faeglint
       luma_effect_pulzo Qt5::Gui)
luma_add_test(NAME effect_texture_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EffectTextureTest.cpp
  LIBS luma_effect_aquavat luma_effect_ashlift luma_effect_daziva luma_effect_dedod luma_effect_faeglint
       luma_effect_pulzo Qt5::Gui)
