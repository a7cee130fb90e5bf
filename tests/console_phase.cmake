# The console phase, run as a process: each case's standard output, standard error and exit status
# against console_phase/expected/CASE.out and CASE.err (an absent file: nothing is written).
if(NOT TARGET qepedit-headless)
  return()
endif()

# name | exit status | parameters (run in console_phase/fixtures)
set(console_phase_cases
  "no_parameter|0|"
  "missing_set|1|missing.qep"
  "missing_palette|1|wrong_magic.qep missing.col"
  "both_missing|1|missing.qep missing.col"
  "name_as_typed|1|café.qep"
  "third_parameter_ignored|1|no_pictures.qep one_picture.qep missing.col"
  "folder_as_set|1|."
  "folder_as_palette|1|one_picture.qep ."
  "wrong_magic|1|wrong_magic.qep"
  "no_pictures|1|no_pictures.qep"
  "shorter_than_magic|100|shorter_than_magic.qep"
  "ends_inside_pictures|100|ends_inside_pictures.qep"
)

set(console_phase_dir ${CMAKE_CURRENT_LIST_DIR}/console_phase)
foreach(case IN LISTS console_phase_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 status)
  list(GET fields 2 parameters)
  add_test(NAME console_phase.${name}
           COMMAND ${CMAKE_COMMAND}
                   -DPROGRAM=$<TARGET_FILE:qepedit-headless>
                   -DWORKDIR=${console_phase_dir}/fixtures
                   "-DARGS=${parameters}"
                   -DSTATUS=${status}
                   -DEXPECTED_OUT=${console_phase_dir}/expected/${name}.out
                   -DEXPECTED_ERR=${console_phase_dir}/expected/${name}.err
                   -P ${console_phase_dir}/run_case.cmake)
  set_tests_properties(console_phase.${name} PROPERTIES LABELS process)
endforeach()
