# Fuzz targets, built when QEP_FUZZ is on: each fuzz/NAME_fuzz.cpp is an executable NAME_fuzz with
# the seed corpus fuzz/corpus/NAME; those named qeptool_* reach qeptool's readers. The test
# fuzz.NAME runs one through scripts/run-fuzz, which holds how long each runs.
if(NOT QEP_FUZZ OR NOT TARGET qep_program)
  return()
endif()

add_library(qep_fuzz_support STATIC fuzz/fuzz_support.cpp)
target_include_directories(qep_fuzz_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qep_fuzz_support PUBLIC qep_program qep_platform qep_host_headless
                      qep_test_support)

# All of them, for a build of the fuzz targets alone (cmake --build DIR --target qep_fuzz_targets).
add_custom_target(qep_fuzz_targets)
set(fuzz_targets font_fuzz mouse_script_fuzz palette_fuzz pointer_fuzz qeptool_animation_fuzz
    qeptool_manifest_fuzz qeptool_palette_fuzz qeptool_png_fuzz set_codec_fuzz)
foreach(name IN LISTS fuzz_targets)
  add_executable(${name} fuzz/${name}.cpp)
  target_link_libraries(${name} PRIVATE qep_fuzz_support)
  if(name MATCHES "^qeptool_")
    target_link_libraries(${name} PRIVATE qeptool_core)
  endif()
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(qep_fuzz_targets ${name})
  string(REGEX REPLACE "_fuzz$" "" reader ${name})
  add_test(NAME fuzz.${reader}
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/run-fuzz ${CMAKE_BINARY_DIR} ${reader})
  # Among the longest tests: started first, the short ones fill the cores around them.
  set_tests_properties(fuzz.${reader} PROPERTIES LABELS "fuzz;hardening" COST 100)
endforeach()
