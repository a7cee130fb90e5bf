# The web edition in Debian's chromium, driven from node (tests/web): built once per run into
# web/, then each test file with a browser of its own, one browser at a time. The pixel test
# compares the page with the headless host's shot for the same clicks.
if(QEP_SYSTEM_TESTS)
  set(web_build ${CMAKE_BINARY_DIR}/web)
  add_test(NAME web.build
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/build-web --into ${web_build}
                   --asset-compiler $<TARGET_FILE:qep-asset-compiler> -DQEP_WERROR=${QEP_WERROR})
  # Started first: the browser tests wait for it, one at a time.
  set_tests_properties(web.build PROPERTIES FIXTURES_SETUP web_site TIMEOUT 1800 LABELS web
                       COST 1000)
  foreach(name accessibility app background editing errors firefox input phone pixels saving)
    add_test(NAME web.${name} COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/web/${name}.test.mjs)
    set_tests_properties(web.${name} PROPERTIES
      FIXTURES_REQUIRED web_site RESOURCE_LOCK browser TIMEOUT 300 LABELS web
      ENVIRONMENT "QEP_WEB_SITE=${web_build}/site;QEP_HEADLESS=$<TARGET_FILE:qepedit-headless>")
  endforeach()
endif()
