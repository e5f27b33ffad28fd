# The window tests inject SDL events and read the presented pixels back through SDL.
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE PkgConfig::SDL2)
