# The art tests decode the generated pictures and call the picture library directly;
# the photo tests write small Qt resource bundles of their own (zlib).
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE mivo_asset_pictures PkgConfig::CAIRO
                      PkgConfig::WEBP PkgConfig::RAPIDJSON ZLIB::ZLIB)
