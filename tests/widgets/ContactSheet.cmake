# Every widget of the kit in one picture: build-test/widget-kit.png.
luma_add_test(NAME ContactSheetTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ContactSheetTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  LIBS luma_widgets NO_GTEST_MAIN)
target_compile_definitions(ContactSheetTest PRIVATE
  LUMA_ASSETS_DIR="${LUMA_ASSETS_DIR}" LUMA_CONTACT_SHEET="${CMAKE_BINARY_DIR}/widget-kit.png")
add_dependencies(ContactSheetTest luma_assets)
