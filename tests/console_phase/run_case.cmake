# Runs the program once and compares its standard output, standard error and exit status with the
# expectation. The location in a run-time error report depends on the source line, so it is
# compared by its form only.
#   -DPROGRAM=... -DWORKDIR=... -DARGS="a b" -DSTATUS=n -DEXPECTED_OUT=file -DEXPECTED_ERR=file
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${args}
                WORKING_DIRECTORY ${WORKDIR}
                INPUT_FILE /dev/null
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)

function(expected_text file variable)
  if(EXISTS ${file})
    file(READ ${file} text)
  else()
    set(text "")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
expected_text(${EXPECTED_OUT} expected_out)
expected_text(${EXPECTED_ERR} expected_err)

string(REGEX REPLACE "(Runtime error [0-9][0-9][0-9] at )[0-9A-F][0-9A-F][0-9A-F][0-9A-F]:[0-9A-F][0-9A-F][0-9A-F][0-9A-F]\\."
       "\\1SSSS:OOOO." err "${err}")

if(NOT status STREQUAL STATUS)
  message(SEND_ERROR "exit status ${status}, expected ${STATUS}")
endif()
if(NOT out STREQUAL expected_out)
  message(SEND_ERROR "standard output:\n[${out}]\nexpected:\n[${expected_out}]")
endif()
if(NOT err STREQUAL expected_err)
  message(SEND_ERROR "standard error:\n[${err}]\nexpected:\n[${expected_err}]")
endif()
