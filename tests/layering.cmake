# The layout's lines: which folder may include which (layering/check_includes.sh), on the tree
# itself and, to show that it catches them, on a fixture whose every include crosses a line.
add_test(NAME layering COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/layering/check_includes.sh
                                    ${PROJECT_SOURCE_DIR})
add_test(NAME layering_catches_forbidden_includes
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/layering/check_includes.sh
                      ${CMAKE_CURRENT_LIST_DIR}/layering/forbidden)
set_tests_properties(layering layering_catches_forbidden_includes PROPERTIES LABELS source)
set_tests_properties(layering_catches_forbidden_includes PROPERTIES
  PASS_REGULAR_EXPRESSION
  "hosts/common/shared.cpp: #include hosts/sdl/window.cpp: what the hosts share includes only the platform.*hosts/sdl/window.cpp: #include widgets/panel.h: a host includes only.*hosts/web/page.cpp: #include hosts/sdl/window.cpp: a host includes only.*platform/files.cpp: #include hosts/sdl/window.cpp: the platform includes only itself.*screen/reaches_up.cpp: #include SDL.h: only a host.*screen/reaches_up.cpp: #include unistd.h: a POSIX.*screen/reaches_up.cpp: #include arguments.h: not a file of src/.*screen/reaches_up.cpp: #include widgets/panel.h: screen does not build on widgets.*8 include\\(s\\) cross the layout")
