# The bridge against a real JVM. The test program links the game's shared library (engine
# inside), starts a JVM whose class path holds one variant of the host's Java class, and has Java
# System.load the same library, so that JNI_OnLoad runs and the native methods resolve in the
# copy of the game the test drives. One JVM per process: one program per variant.
#   full:    every host method, recording each call
#   partial: an older host that lacks several methods

set(MIVO_JNI_SOURCES
    ${MIVO_TEST_DIR}/jni_entry_points_test.cpp
    ${MIVO_TEST_DIR}/JavaVmFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/GameTestEnvironment.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/RecordingHost.cpp)

foreach(variant full partial)
  set(java_src ${MIVO_TEST_DIR}/java/${variant}/org/gamehost/cpp/JNIHelper.java)
  set(java_out ${CMAKE_CURRENT_BINARY_DIR}/jni-classes/${variant})
  set(java_class ${java_out}/org/gamehost/cpp/JNIHelper.class)
  add_custom_command(
    OUTPUT ${java_class}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${java_out}
    COMMAND ${Java_JAVAC_EXECUTABLE} -d ${java_out} ${java_src}
    DEPENDS ${java_src}
    COMMENT "javac: host class for the ${variant} JNI test"
    VERBATIM)
  add_custom_target(${MIVO_TEST_NAME}_${variant}_classes DEPENDS ${java_class})

  set(target ${MIVO_TEST_NAME}_${variant})
  add_executable(${target} ${MIVO_JNI_SOURCES} ${MIVO_TEST_DIR}/jni_calls_${variant}_test.cpp)
  add_dependencies(${target} ${MIVO_TEST_NAME}_${variant}_classes mivo_assets)
  mivo_sanitizer_defaults(${target} JVM)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${JNI_INCLUDE_DIRS})
  target_link_libraries(${target} PRIVATE mivojigsaw ${JAVA_JVM_LIBRARY} GTest::gtest
                        GTest::gtest_main Threads::Threads mivo_warnings)
  get_filename_component(jvm_dir ${JAVA_JVM_LIBRARY} DIRECTORY)
  set_target_properties(${target} PROPERTIES BUILD_RPATH "${jvm_dir};$<TARGET_FILE_DIR:mivojigsaw>")
  target_compile_definitions(${target} PRIVATE
    MIVO_JNI_VARIANT="${variant}"
    MIVO_JNI_CLASS_PATH="${java_out}"
    MIVO_GAME_LIBRARY="$<TARGET_FILE:mivojigsaw>"
    MIVO_RESOURCES_DIR="${MIVO_RESOURCES_DIR}"
    MIVO_TESTS_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests"
    MIVO_TESTS_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "game/jni" TIMEOUT 300 ${MIVO_BUSY_TEST_PROPERTIES})
endforeach()
