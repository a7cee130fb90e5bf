# qeptool: its pure parts join the unit tests; the commands are tested by running the built tool.
if(TARGET qep_unit_tests)
  target_link_libraries(qep_unit_tests PRIVATE qeptool_core)
endif()

file(GLOB qeptool_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/qeptool/*.cpp)
add_executable(qeptool_process_tests ${qeptool_test_sources}
               ${CMAKE_CURRENT_LIST_DIR}/support/gif_frames.cpp
               ${CMAKE_CURRENT_LIST_DIR}/support/qep_bytes.cpp
               ${CMAKE_CURRENT_LIST_DIR}/support/temp_folder.cpp)
target_include_directories(qeptool_process_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
find_package(GIF REQUIRED)
find_package(PNG REQUIRED)
target_link_libraries(qeptool_process_tests PRIVATE GTest::gtest_main PNG::PNG GIF::GIF)
target_compile_definitions(qeptool_process_tests PRIVATE QEPTOOL_PATH="$<TARGET_FILE:qeptool>"
                           QEPTOOL_VERSION="${PROJECT_VERSION}"
                           QEP_SAMPLE_SET="${PROJECT_SOURCE_DIR}/examples/sample.qep"
                           QEP_SAMPLE_PALETTE="${PROJECT_SOURCE_DIR}/examples/sample.col")
add_dependencies(qeptool_process_tests qeptool)
gtest_discover_tests(qeptool_process_tests DISCOVERY_MODE PRE_TEST)
