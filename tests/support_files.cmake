# The unit tests check the support files that the build compiles from assets/.
if(TARGET qep_unit_tests AND TARGET qep_support_files)
  add_dependencies(qep_unit_tests qep_support_files)
  target_compile_definitions(qep_unit_tests PRIVATE
    QEP_BUILT_SUPPORT_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
endif()
