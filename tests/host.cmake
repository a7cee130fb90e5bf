# The hosts' own parts, tested without a display: the letterbox arithmetic, the DAC conversion
# and scaling, the window host's pointer and waits on SDL's dummy video driver, the headless
# machine, its mouse script and shots, and the headless runner's command line and bounds.
add_executable(qep_host_tests
  host/display_pixels_test.cpp
  host/dropped_set_test.cpp
  host/headless_machine_test.cpp
  host/headless_options_test.cpp
  host/headless_run_test.cpp
  host/key_names_test.cpp
  host/letterbox_test.cpp
  host/mouse_script_test.cpp
  host/picture_scaler_test.cpp
  host/plain_words_test.cpp
  host/sdl_host_test.cpp
  host/window_title_test.cpp)
target_link_libraries(qep_host_tests PRIVATE qep_host_headless qep_host_sdl qep_platform
                      qep_test_support GTest::gtest_main)
gtest_discover_tests(qep_host_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                     PROPERTIES LABELS unit)
