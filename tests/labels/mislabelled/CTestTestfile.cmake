# What check_labels.sh must catch: a test without a label and a label of no group.
add_test(labelled true)
set_tests_properties(labelled PROPERTIES LABELS unit)
add_test(unlabelled true)
add_test(strange true)
set_tests_properties(strange PROPERTIES LABELS "unit;misc")
