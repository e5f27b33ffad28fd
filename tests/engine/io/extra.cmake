# The settings tests look at the database file with SQLite itself (integrity check, corruption).
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::SQLITE)
