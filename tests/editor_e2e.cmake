# The editor end to end: qepedit-headless run as a process on generated sets, driven by mouse
# scripts.
if(TARGET qepedit-headless)
  find_package(PNG REQUIRED)
  add_executable(qep_editor_tests e2e/editor_test.cpp e2e/headless_run.cpp
                                  e2e/wrapped_sizes_test.cpp)
  target_include_directories(qep_editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}
                                                      ${CMAKE_CURRENT_LIST_DIR}/e2e)
  target_link_libraries(qep_editor_tests PRIVATE qep_program qep_test_support PNG::PNG
                        GTest::gtest_main)
  target_compile_definitions(qep_editor_tests PRIVATE
    QEP_HEADLESS="$<TARGET_FILE:qepedit-headless>"
    QEP_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/e2e/golden")
  add_dependencies(qep_editor_tests qepedit-headless)
  if(TARGET qep_support_files)
    add_dependencies(qep_editor_tests qep_support_files)
  endif()
  gtest_discover_tests(qep_editor_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       PROPERTIES LABELS process)
endif()
