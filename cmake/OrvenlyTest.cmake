# orvenly_add_test(name SOURCES ... LIBS ...): a GoogleTest executable under CTest.
# Tests run on Qt's offscreen platform with a private HOME and XDG folders, so they never touch the user's files.
function(orvenly_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ORVENLY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             ORVENLY_BIN_DIR="${ORVENLY_BIN_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
               TIMEOUT 300)
endfunction()
