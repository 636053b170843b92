# auv_add_test(NAME SOURCES... LIBS ...): one GoogleTest executable, registered with CTest.
# GUI tests run on Qt's offscreen platform; no test may touch the real home folder, so HOME
# points at an empty scratch folder unless the test makes its own.
function(auv_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${CMAKE_BINARY_DIR}/test-home"
    DISCOVERY_TIMEOUT 30)
endfunction()
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/test-home")
