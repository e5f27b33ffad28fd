# The SDL backend test encodes its own MP3 with LAME.
pkg_check_modules(LAME REQUIRED IMPORTED_TARGET lame)
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::LAME)
