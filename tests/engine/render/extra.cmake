# The render tests write their picture fixtures with libpng and libwebp directly and look at
# texture surfaces through cairo.
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::PNG PkgConfig::WEBP PkgConfig::CAIRO)
