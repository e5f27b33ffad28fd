# The kill test runs the game's own save code in a child process (mivo_save_loop) whose syncs a
# preloaded library (mivo_slow_fsync) slows down, as phone storage is slow.
add_library(mivo_slow_fsync SHARED ${CMAKE_CURRENT_LIST_DIR}/shim/SlowFsync.cpp)
target_link_libraries(mivo_slow_fsync PRIVATE ${CMAKE_DL_LIBS} mivo_warnings)
add_executable(mivo_save_loop ${CMAKE_CURRENT_LIST_DIR}/child/SaveLoop.cpp)
mivo_sanitizer_defaults(mivo_save_loop)
target_link_libraries(mivo_save_loop PRIVATE mivo_game mivo_warnings)
target_include_directories(mivo_save_loop PRIVATE ${CMAKE_SOURCE_DIR})
add_dependencies(${MIVO_TEST_TARGET} mivo_slow_fsync mivo_save_loop)
target_compile_definitions(${MIVO_TEST_TARGET} PRIVATE
  MIVO_SLOW_FSYNC_LIB="$<TARGET_FILE:mivo_slow_fsync>"
  MIVO_SAVE_LOOP="$<TARGET_FILE:mivo_save_loop>")
