# qepedit-headless's own command line, run as a process: its errors, its pass limit and its end
# for a script that leaves the button held.
if(NOT TARGET qepedit-headless)
  return()
endif()

foreach(case malformed_script missing_script bad_option pass_limit held_button)
  add_test(NAME headless_runner.${case}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/headless_runner/run_case.sh ${case}
                   $<TARGET_FILE:qepedit-headless> ${PROJECT_SOURCE_DIR}/examples/sample.qep)
endforeach()
