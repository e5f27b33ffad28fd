# Each file in probes/ is one include made from inside a module (named by the file's first word);
# it is an object library left out of the normal build, which the test builds on its own.
file(GLOB probes CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/probes/*.cpp)
foreach(probe ${probes})
  get_filename_component(stem ${probe} NAME_WE)
  string(REGEX MATCH "^[a-z]+" module ${stem})
  add_library(mivo_probe_${stem} OBJECT EXCLUDE_FROM_ALL ${probe})
  mivo_engine_compile_as(mivo_probe_${stem} ${module})
endforeach()
target_compile_definitions(${MIVO_TEST_TARGET} PRIVATE
  MIVO_BUILD_ROOT="${CMAKE_BINARY_DIR}" MIVO_CMAKE_COMMAND="${CMAKE_COMMAND}")
