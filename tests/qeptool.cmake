# qeptool: its pure parts join the unit tests; the commands are tested by running the built tool.
if(TARGET qep_unit_tests)
  target_link_libraries(qep_unit_tests PRIVATE qeptool_core)
  target_compile_definitions(qep_unit_tests PRIVATE
    QEP_MANUAL="${PROJECT_SOURCE_DIR}/docs/man/qeptool.1"
    QEP_COMPLETION="${PROJECT_SOURCE_DIR}/packaging/qeptool.bash-completion")
endif()

add_executable(qeptool_process_tests
  qeptool/build_animation_test.cpp
  qeptool/build_shapes_test.cpp
  qeptool/build_test.cpp
  qeptool/check_test.cpp
  qeptool/concurrent_writers_test.cpp
  qeptool/export_apng_test.cpp
  qeptool/export_gif_test.cpp
  qeptool/export_png_test.cpp
  qeptool/gif_suite_test.cpp
  qeptool/info_test.cpp
  qeptool/inputs_test.cpp
  qeptool/memory_limit_test.cpp
  qeptool/outputs_test.cpp
  qeptool/palette_test.cpp
  qeptool/round_trip_test.cpp
  qeptool/set_test.cpp
  qeptool/thumbnail_test.cpp
  qeptool/tool_run.cpp
  qeptool/usage_test.cpp)
target_include_directories(qeptool_process_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}
                           ${PROJECT_SOURCE_DIR}/src)
find_package(GIF REQUIRED)
find_package(PNG REQUIRED)
# The platform gives the tests the lock another editor or qeptool would hold.
target_link_libraries(qeptool_process_tests PRIVATE qep_platform qep_test_support GTest::gtest_main
                      PNG::PNG GIF::GIF)
target_compile_definitions(qeptool_process_tests PRIVATE QEPTOOL_PATH="$<TARGET_FILE:qeptool>"
                           QEPTOOL_VERSION="${PROJECT_VERSION}"
                           QEP_SAMPLE_SET="${PROJECT_SOURCE_DIR}/examples/sample.qep"
                           QEP_SAMPLE_PALETTE="${PROJECT_SOURCE_DIR}/examples/sample.col"
                           # Where Debian's gdk-pixbuf-tests installs the GIF conformance suite.
                           QEP_GIF_SUITE="/usr/libexec/installed-tests/gdk-pixbuf/test-images/gif-test-suite")
add_dependencies(qeptool_process_tests qeptool)
gtest_discover_tests(qeptool_process_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                     PROPERTIES LABELS process)
