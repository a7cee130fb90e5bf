# Saves under injected failures. The host file calls under the file services (platform/file_calls.h)
# are replaced at link time by save_faults/faulty_file_calls.cpp, which can fail any one of them.
add_executable(qep_save_fault_tests save_faults/faulty_file_calls.cpp
               save_faults/save_faults_test.cpp)
target_include_directories(qep_save_fault_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qep_save_fault_tests PRIVATE qep_program qep_platform qep_test_support
                      GTest::gtest_main)
gtest_discover_tests(qep_save_fault_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                     PROPERTIES LABELS unit)
