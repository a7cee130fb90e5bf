# The install as a desktop user meets it: an install under another prefix and its copy run from an
# empty folder, the desktop files checked by their validators, the Debian package by lintian.
if(NOT QEP_SYSTEM_TESTS OR NOT TARGET qepedit OR NOT TARGET qepedit-headless OR NOT TARGET qeptool)
  return()
endif()

add_test(NAME package.installed
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package/installed.sh ${PROJECT_BINARY_DIR}
                 ${CMAKE_INSTALL_FULL_DATADIR}/qepedit)
set_tests_properties(package.installed PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
add_test(NAME package.desktop_files
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package/desktop_files.sh ${PROJECT_BINARY_DIR})
add_test(NAME package.deb
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package/deb.sh ${PROJECT_BINARY_DIR})
set_tests_properties(package.deb PROPERTIES TIMEOUT 120)
set_tests_properties(package.installed package.desktop_files package.deb PROPERTIES LABELS package)
