# Saves under injected failures. The host file calls under the file services (platform/file_calls.h)
# are replaced at link time by save_faults/faulty_file_calls.cpp, which can fail any one of them.
file(GLOB save_fault_sources CONFIGURE_DEPENDS save_faults/*.cpp)
if(NOT save_fault_sources OR NOT TARGET qep_program)
  return()
endif()
add_executable(qep_save_fault_tests ${save_fault_sources} support/qep_bytes.cpp
               support/temp_folder.cpp)
target_include_directories(qep_save_fault_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qep_save_fault_tests PRIVATE qep_program qep_platform GTest::gtest_main)
gtest_discover_tests(qep_save_fault_tests DISCOVERY_MODE PRE_TEST)
