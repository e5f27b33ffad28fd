# Sanitizer builds: MIVO_SANITIZE=address,undefined (ASan + UBSan) or thread (TSan) instruments
# every target. Each instrumented executable gets its runtime options compiled in
# (SanitizerDefaults.cpp), so ctest, gtest discovery and a run by hand all behave the same.
#
# All suppressions live in sanitizers.supp at the top of the tree; the runtimes each want a file
# of their own kinds only, so configure splits it into one file per runtime here.

set(MIVO_SANITIZER_DEFAULTS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)

if(MIVO_SANITIZE STREQUAL "")
  function(mivo_sanitizer_defaults target)
  endfunction()
  return()
endif()

if(MIVO_SANITIZE STREQUAL "address,undefined")
  # Recoverable UBSan checks so that a suppressed report is skipped; halt_on_error in the
  # runtime options still stops at the first report that is not suppressed.
  set(mivo_sanitize_flags -fsanitize=address,undefined -fsanitize-recover=undefined)
  set(mivo_supp_kinds leak undefined)
elseif(MIVO_SANITIZE STREQUAL "thread")
  set(mivo_sanitize_flags -fsanitize=thread)
  set(mivo_supp_kinds thread)
else()
  message(FATAL_ERROR "MIVO_SANITIZE must be empty, address,undefined or thread")
endif()
add_compile_options(${mivo_sanitize_flags} -fno-omit-frame-pointer)
# -O1 with line tables only: the sanitizers' own advice, and a quarter less compile time in CI;
# reports still name file and line.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-O1 -gline-tables-only)
else()
  add_compile_options(-O1 -g1)
endif()
add_link_options(${mivo_sanitize_flags})

# Each line of sanitizers.supp is "KIND:PATTERN" with KIND one of leak, thread or a UBSan check
# name; comments and blank lines are kept out of the split files.
set(mivo_supp_source ${CMAKE_SOURCE_DIR}/sanitizers.supp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${mivo_supp_source})
file(STRINGS ${mivo_supp_source} mivo_supp_lines REGEX "^[a-z-]+:")
set(MIVO_SUPPRESSIONS_DIR ${CMAKE_BINARY_DIR}/sanitizers)
foreach(kind leak thread undefined)
  set(body "")
  foreach(line ${mivo_supp_lines})
    string(REGEX MATCH "^[a-z-]+" line_kind "${line}")
    if(line_kind STREQUAL "leak")
      set(line_runtime leak)
    elseif(line_kind MATCHES "^(race|thread|mutex|deadlock|signal|called_from_lib)$")
      set(line_runtime thread)
    else()
      set(line_runtime undefined)
    endif()
    if(line_runtime STREQUAL kind)
      string(APPEND body "${line}\n")
    endif()
  endforeach()
  file(WRITE ${MIVO_SUPPRESSIONS_DIR}/${kind}.supp "${body}")
endforeach()

# Adds the compiled-in runtime options to an executable. JVM: the program starts a Java VM,
# which handles SIGSEGV itself (null checks, safepoints), so ASan must leave that signal alone.
function(mivo_sanitizer_defaults target)
  cmake_parse_arguments(arg "JVM" "" "" ${ARGN})
  target_sources(${target} PRIVATE ${MIVO_SANITIZER_DEFAULTS_SOURCE})
  target_compile_definitions(${target} PRIVATE
    MIVO_SUPPRESSIONS_DIR="${MIVO_SUPPRESSIONS_DIR}" $<$<BOOL:${arg_JVM}>:MIVO_SANITIZE_UNDER_JVM>)
endfunction()
