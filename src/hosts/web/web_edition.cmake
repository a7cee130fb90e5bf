# The web edition: the program on the web host, and the static site around it in
# ${CMAKE_BINARY_DIR}/site: the page, the module and its WebAssembly (the support files inside),
# and the sample set.
set(QEP_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(web_folder ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web)
foreach(target qep_platform qep_program qep_host_common)
  target_compile_options(${target} PRIVATE "SHELL:-include ${web_folder}/library_gaps.h")
endforeach()

add_library(qep_host_web STATIC
  hosts/web/start_host.cpp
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
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=1 -sEXPORTED_RUNTIME_METHODS=callMain,FS
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  "SHELL:--js-library ${web_folder}/web_host.js"
  # Where an installed program finds its support files, so the set's folder holds only the set.
  "SHELL:--embed-file ${support_dir}/gui.fnt@${data_dir}/gui.fnt"
  "SHELL:--embed-file ${support_dir}/narrow.vsp@${data_dir}/narrow.vsp")
set_property(TARGET qepedit-web APPEND PROPERTY LINK_DEPENDS
             ${web_folder}/web_host.js ${support_dir}/gui.fnt ${support_dir}/narrow.vsp)

foreach(file index.html page.css page.js)
  configure_file(${web_folder}/page/${file} ${QEP_SITE_DIR}/${file} COPYONLY)
endforeach()
foreach(file sample.qep sample.col)
  configure_file(${PROJECT_SOURCE_DIR}/examples/${file} ${QEP_SITE_DIR}/${file} COPYONLY)
endforeach()
