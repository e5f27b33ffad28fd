# The desktop host's tests: its library, libzip to build test archives, a real HTTP server, and
# the built executable for the runs of the real binary.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE mivo_desktop_host PkgConfig::HTTPLIB
                      PkgConfig::LIBZIP)
add_dependencies(${MIVO_TEST_TARGET} mivo-jigsaw)
target_compile_definitions(${MIVO_TEST_TARGET} PRIVATE
                           MIVO_DESKTOP_EXECUTABLE="$<TARGET_FILE:mivo-jigsaw>")
# The recorder's test drives a real window on SDL's dummy video driver with pushed events.
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::SDL2)
# The install test installs this build into a scratch prefix and runs the installed copy.
add_dependencies(${MIVO_TEST_TARGET} mivo_man_page)
target_compile_definitions(${MIVO_TEST_TARGET} PRIVATE MIVO_CMAKE_COMMAND="${CMAKE_COMMAND}"
                           MIVO_BUILD_DIR="${CMAKE_BINARY_DIR}")
# The dialog test reads the game font's character map with FreeType.
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::CAIRO)
# The portal test runs a stand-in portal on a private session bus, through sd-bus.
pkg_check_modules(SDBUS QUIET IMPORTED_TARGET libsystemd)
if(SDBUS_FOUND)
  target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::SDBUS)
  target_compile_definitions(${MIVO_TEST_TARGET} PRIVATE MIVO_HAVE_SDBUS=1)
endif()
