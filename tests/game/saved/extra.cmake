# The scenario tests drive the real game scene through the play tests' fixture; the document
# tests edit saved documents with RapidJSON.
target_sources(${MIVO_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/game/play/PlayFixture.cpp)
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::RAPIDJSON)
