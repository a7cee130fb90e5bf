# qepedit-headless's own command line, run as a process: its help and version, its errors, its
# pass limit, its end for a script that leaves the button held, for shots never reached and for a
# shot beyond the file-size limit.
if(NOT TARGET qepedit-headless)
  return()
endif()

foreach(case malformed_script missing_script script_folder script_time_overflow bad_option
             pass_limit held_button shot_never_reached shot_size_limit help
             version)
  add_test(NAME headless_runner.${case}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/headless_runner/run_case.sh ${case}
                   $<TARGET_FILE:qepedit-headless> ${PROJECT_SOURCE_DIR}/examples/sample.qep
                   ${PROJECT_VERSION})
  set_tests_properties(headless_runner.${case} PROPERTIES LABELS process)
endforeach()
