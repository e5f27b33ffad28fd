# The data tests read JSON, zips, WebP and fonts, decode MP3 with mpg123 (the decoder behind the
# game's audio engine), and run the data tool itself for the determinism check.
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
target_sources(${MIVO_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/assets/data/StringTables.cpp)
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE mivo_asset_common PkgConfig::RAPIDJSON
                      PkgConfig::LIBZIP PkgConfig::WEBP PkgConfig::CAIRO PkgConfig::MPG123)
target_compile_definitions(${MIVO_TEST_TARGET} PRIVATE
  MIVO_DATA_TOOL="$<TARGET_FILE:mivo_asset_data>"
  MIVO_DATA_SOURCE_DIR="${CMAKE_SOURCE_DIR}/assets/data")
add_dependencies(${MIVO_TEST_TARGET} mivo_asset_data)
