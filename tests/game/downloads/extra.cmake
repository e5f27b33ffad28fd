# The downloads run against the catalogue tests' content server (a real cpp-httplib server on
# 127.0.0.1); Debian ships cpp-httplib as a compiled library.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::HTTPLIB)
# The real desktop host behind the download scene, for its downloads.
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE mivo_desktop_host)
