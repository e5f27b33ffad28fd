# The in-game menu tests drive the real game scene through the play tests' fixture.
target_sources(${MIVO_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/game/play/PlayFixture.cpp)
