target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::PUGIXML PkgConfig::WEBP PkgConfig::PNG)
target_compile_definitions(${MIVO_TEST_TARGET} PRIVATE
  MIVO_ASSET_UI_TOOL="$<TARGET_FILE:mivo_asset_ui>")
add_dependencies(${MIVO_TEST_TARGET} mivo_asset_ui)
