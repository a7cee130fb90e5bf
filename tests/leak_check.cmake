# One whole editor run (every button, SAVE, QUIT) checked for leaks and memory errors: under
# valgrind in a plain build, under the sanitizers' own leak check in a QEP_SANITIZE build (valgrind
# cannot run those).
if(NOT TARGET qepedit-headless)
  return()
endif()
if(QEP_SANITIZE)
  set(leak_checker "")
else()
  find_program(VALGRIND_PROGRAM valgrind)
  if(NOT VALGRIND_PROGRAM)
    message(WARNING "valgrind not found: the editor run runs without a leak check")
    set(leak_checker "")
  else()
    set(leak_checker valgrind)
  endif()
endif()
add_test(NAME leak_check.editor_run
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/leak_check/run_editor.sh
                 $<TARGET_FILE:qepedit-headless> ${PROJECT_SOURCE_DIR}/examples/sample.qep
                 ${PROJECT_SOURCE_DIR}/examples/sample.col ${CMAKE_CURRENT_LIST_DIR}/leak_check/every_button.txt
                 "${leak_checker}")
set_tests_properties(leak_check.editor_run PROPERTIES LABELS "process;hardening")
