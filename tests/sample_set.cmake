# The committed sample set is what the generator draws.
if(TARGET sample_set)
  foreach(file sample.qep sample.col)
    add_test(NAME sample_set.${file}_is_current
             COMMAND ${CMAKE_COMMAND} -E compare_files ${PROJECT_SOURCE_DIR}/examples/${file}
                     ${CMAKE_BINARY_DIR}/examples/${file})
    set_tests_properties(sample_set.${file}_is_current PROPERTIES LABELS source)
  endforeach()
endif()
if(TARGET qep_unit_tests)
  target_compile_definitions(qep_unit_tests PRIVATE
    QEP_SAMPLE_SET="${PROJECT_SOURCE_DIR}/examples/sample.qep")
endif()
