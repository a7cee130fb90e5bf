# The hosts' own parts, tested without a display: the letterbox arithmetic, the DAC conversion
# and scaling, the window host's mouse driver and waits on SDL's dummy video driver, and the
# headless runner's command line and bounds.
file(GLOB host_test_sources CONFIGURE_DEPENDS host/*.cpp)
if(host_test_sources AND TARGET qep_program AND TARGET qep_host_sdl AND TARGET qep_host_headless)
  add_executable(qep_host_tests ${host_test_sources})
  target_include_directories(qep_host_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(qep_host_tests PRIVATE qep_host_headless qep_host_sdl qep_platform
                        GTest::gtest_main)
  gtest_discover_tests(qep_host_tests DISCOVERY_MODE PRE_TEST)
endif()
