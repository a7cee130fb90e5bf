# The groups a test belongs to, as CTest labels (ctest -L unit): unit, the programs run as
# processes, the real window, the web page, the package, the fuzzers, the hardening runs, and
# checks of the source tree. A check that every test has one of them, and, to show that it catches
# them, the check on a fixture with a test of no label and one of an unknown label.
set(QEP_TEST_LABELS unit process window web package fuzz hardening source)
add_test(NAME labels
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/labels/check_labels.sh ${CMAKE_BINARY_DIR}
                 ${QEP_TEST_LABELS})
# CTest writes beside the tests it lists: the fixture is listed from a copy in the build.
file(COPY ${CMAKE_CURRENT_LIST_DIR}/labels/mislabelled
     DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/labels)
add_test(NAME labels_catches_missing_and_unknown
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/labels/check_labels.sh
                 ${CMAKE_CURRENT_BINARY_DIR}/labels/mislabelled ${QEP_TEST_LABELS})
set_tests_properties(labels labels_catches_missing_and_unknown PROPERTIES LABELS source)
set_tests_properties(labels_catches_missing_and_unknown PROPERTIES
  PASS_REGULAR_EXPRESSION "unlabelled: no label.*label misc: none of the groups.*2 label fault")
