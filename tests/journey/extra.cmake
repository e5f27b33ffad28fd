# The journeys run the game with the desktop host, whose downloads are real.
target_link_libraries(${MIVO_TEST_TARGET} PRIVATE mivo_desktop_host)
