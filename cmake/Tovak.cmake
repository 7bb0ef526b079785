# Helpers that every subsystem folder uses, so adding a library, a test, a
# benchmark or a fuzz target is one call.

set_property(GLOBAL PROPERTY TOVAK_LIBRARIES "")

# tovak_expose_headers(<target>)
# Puts the calling folder's headers, and only those, on the target's include path under
# their path below src/: code includes "common/DateTime.h", "qso/ui/BandModeSetup.h" and
# so on. Each target gets an include root of its own in the build tree holding a link to
# its folder, so a header is reachable only through a library that is linked: an include
# of a folder the target does not depend on fails the build.
function(tovak_expose_headers target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# tovak_library(<name> SOURCES ... [DEPS ...])
# Builds the static library tovak_<name> from the calling folder, with that folder's
# headers exposed (tovak_expose_headers) and DEPS linked publicly.
function(tovak_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(tovak_${name} STATIC ${ARG_SOURCES})
  tovak_expose_headers(tovak_${name})
  target_link_libraries(tovak_${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TOVAK_LIBRARIES tovak_${name})
endfunction()

# tovak_test(<name> SOURCES ... [DEPS ...] [GUI])
# One GoogleTest program per call, registered with CTest test by test. GUI tests get a
# QApplication on the offscreen platform; the others a QCoreApplication.
function(tovak_test name)
  if(NOT TOVAK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE tovak_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE tovak_testmain)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_dependencies(${name} tovak_data)
  if(TOVAK_FUZZ)
    # The fuzz tree declares the test folders only for their fuzz targets.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    return()
  endif()
  # Widget tests carry the label "gui", the others "core" (the ThreadSanitizer preset leaves
  # the widget tests out: Qt's own painting threads lock in ways an uninstrumented Qt cannot
  # show).
  set(labels core)
  if(ARG_GUI)
    set(labels gui)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
               LABELS ${labels}
               ENVIRONMENT "TOVAK_PROGRAM_DIR=${TOVAK_BUILD_DATA_DIR};QT_QPA_PLATFORM=offscreen")
endfunction()

# tovak_bench(<name> SOURCES ... [DEPS ...] [GUI])
# GUI benchmarks (drawing, fonts) get a QGuiApplication on the offscreen platform; the
# others a QCoreApplication.
function(tovak_bench name)
  if(NOT TOVAK_BUILD_BENCH OR TOVAK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE tovak_benchsupport_gui)
  else()
    target_link_libraries(${name} PRIVATE tovak_benchsupport)
  endif()
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(benchmarks ${name})
endfunction()

# tovak_fuzzer(<name> SOURCES ... [DEPS ...])
# Built only with -DTOVAK_FUZZ=ON (the 'fuzz' preset); the source defines LLVMFuzzerTestOneInput.
function(tovak_fuzzer name)
  if(NOT TOVAK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
