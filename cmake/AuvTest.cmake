# SPDX-License-Identifier: MIT
# auv_add_test(NAME TIMEOUT SECONDS SOURCES... LIBS ...): one GoogleTest executable, registered
# with CTest one test per case. GUI tests run on Qt's offscreen platform; no test may touch the
# real home folder, so HOME points at an empty scratch folder unless the test makes its own.
# TIMEOUT bounds each case (the slowest case of the executable with room for a busy machine),
# so a case that hangs fails in that time instead of CTest's default of 25 minutes; the
# sanitizer build, several times slower throughout, gets three times as long.
# tests/scripts/timeout-test.sh checks that no test is left without one.
function(auv_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    message(FATAL_ERROR "auv_add_test(${name}): give each case a TIMEOUT in seconds that fits it")
  endif()
  set(timeout ${ARG_TIMEOUT})
  if(AUV_SANITIZE)
    math(EXPR timeout "${ARG_TIMEOUT} * 3")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${timeout}
    DISCOVERY_TIMEOUT 30)
  # The discovery script splits a list given in PROPERTIES into separate arguments, so the
  # environment (a list) is set on the discovered cases by a script that CTest reads after it.
  set(environment "QT_QPA_PLATFORM=offscreen;HOME=${CMAKE_BINARY_DIR}/test-home")
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${script}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/test-home")
