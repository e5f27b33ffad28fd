# The content server of the tests: Debian ships cpp-httplib as a compiled library.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::HTTPLIB)
