# qepedit in a real X window under Xvfb, its buttons clicked with the X pointer. Skipped where
# Xvfb or xdotool is missing.
if(NOT TARGET qepedit)
  return()
endif()

find_package(X11 REQUIRED)
add_executable(qep_close_window window/close_window.c)
target_link_libraries(qep_close_window PRIVATE X11::X11)

foreach(case speed_save_quit depth16 terminate no_display message_box keys close_question fullscreen)
  add_test(NAME window.${case}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window/run_case.sh ${case}
                   $<TARGET_FILE:qepedit> ${PROJECT_SOURCE_DIR}/examples/sample.qep)
  set_tests_properties(window.${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90 LABELS window
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/window/leaks.supp:print_suppressions=0;\
QEP_CONFIGURED_DATA_DIR=${CMAKE_INSTALL_FULL_DATADIR}/qepedit;\
QEP_CLOSE_WINDOW=$<TARGET_FILE:qep_close_window>")
endforeach()
