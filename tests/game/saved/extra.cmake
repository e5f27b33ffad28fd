# The document tests edit saved documents with RapidJSON.
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::RAPIDJSON)
