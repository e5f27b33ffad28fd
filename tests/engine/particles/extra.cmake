# The fixtures compress their embedded textures (and a gzip bomb) with zlib.
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE ZLIB::ZLIB)
