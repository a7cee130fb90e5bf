# The web edition: the program on the web host, and the static site around it in
# ${CMAKE_BINARY_DIR}/site: the page, the module and its WebAssembly (the support files inside),
# the sample set, the app's manifest and icons, and the service worker that keeps it all offline.
set(QEP_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(web_folder ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web)
foreach(target qep_platform qep_program qep_host_common)
  target_compile_options(${target} PRIVATE "SHELL:-include ${web_folder}/library_gaps.h")
endforeach()

add_library(qep_host_web STATIC
  hosts/web/start_host.cpp
  hosts/web/plain_words_call.cpp
  hosts/web/web_frame.cpp
  hosts/web/web_host.cpp
  hosts/web/xattr_calls.cpp)
target_link_libraries(qep_host_web PUBLIC qep_platform qep_host_common)
target_compile_options(qep_host_web PRIVATE "SHELL:-include ${web_folder}/library_gaps.h")

add_executable(qepedit-web driver/main.cpp)
target_link_libraries(qepedit-web PRIVATE qep_program qep_host_web)
set_target_properties(qepedit-web PROPERTIES OUTPUT_NAME qepedit SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${QEP_SITE_DIR})
add_dependencies(qepedit-web qep_support_files)

set(data_dir ${CMAKE_INSTALL_FULL_DATADIR}/qepedit)
set(support_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
target_link_options(qepedit-web PRIVATE
  # The program's loop keeps its shape: every wait gives the browser its turn.
  -sASYNCIFY
  # A factory: each run makes the program anew, so another set opens without a reload.
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createQepEditor
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=1 -sEXPORTED_RUNTIME_METHODS=callMain,FS,ccall
  -sEXPORTED_FUNCTIONS=_main,_qep_web_plain_words
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  "SHELL:--js-library ${web_folder}/web_host.js"
  # Where an installed program finds its support files, so the set's folder holds only the set.
  "SHELL:--embed-file ${support_dir}/gui.fnt@${data_dir}/gui.fnt"
  "SHELL:--embed-file ${support_dir}/narrow.vsp@${data_dir}/narrow.vsp")
set_property(TARGET qepedit-web APPEND PROPERTY LINK_DEPENDS
             ${web_folder}/web_host.js ${support_dir}/gui.fnt ${support_dir}/narrow.vsp)

foreach(file index.html page.css page.js saving.js set_file.js manifest.webmanifest)
  configure_file(${web_folder}/page/${file} ${QEP_SITE_DIR}/${file} COPYONLY)
endforeach()
foreach(file sample.qep sample.col)
  configure_file(${PROJECT_SOURCE_DIR}/examples/${file} ${QEP_SITE_DIR}/${file} COPYONLY)
endforeach()
set(icon ${PROJECT_SOURCE_DIR}/packaging/org.qepedit.qepedit.svg)
configure_file(${icon} ${QEP_SITE_DIR}/icon.svg COPYONLY)

# The icons an installed app shows, at the sizes the browsers ask for.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icons)
foreach(size 192 512)
  set(png ${QEP_SITE_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon}
    DEPENDS ${icon} VERBATIM)
  list(APPEND icons ${png})
endforeach()

# The service worker names every file of the site but itself, so it is written last.
find_program(QEP_NODE NAMES node nodejs REQUIRED)
set(site_files index.html page.css page.js saving.js set_file.js manifest.webmanifest
               qepedit.js qepedit.wasm sample.qep sample.col icon.svg icon-192.png icon-512.png)
set(site_paths)
foreach(file ${site_files})
  list(APPEND site_paths ${QEP_SITE_DIR}/${file})
endforeach()
add_custom_command(OUTPUT ${QEP_SITE_DIR}/service-worker.js
  COMMAND ${QEP_NODE} ${web_folder}/make_service_worker.mjs ${web_folder}/page/service-worker.js
          ${QEP_SITE_DIR} ${site_files}
  DEPENDS ${web_folder}/make_service_worker.mjs ${web_folder}/page/service-worker.js ${site_paths}
          qepedit-web
  VERBATIM)
add_custom_target(qep_site ALL DEPENDS ${QEP_SITE_DIR}/service-worker.js)
