# Starts the game binary in a scratch folder holding an old "debug.err" and
# checks that it deletes the log, says one line on standard error and ends
# with exit code 0. Arguments: -DBINARY=... -DWORK=...
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/debug.err" "old\n")
execute_process(COMMAND "${BINARY}" server 3 connect host mouse
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit code ${rc}")
endif()
if(EXISTS "${WORK}/debug.err")
  message(FATAL_ERROR "debug.err was not deleted")
endif()
if(NOT out STREQUAL "" OR NOT err STREQUAL "vendaria: the display is not built yet\n")
  message(FATAL_ERROR "unexpected output: [${out}] [${err}]")
endif()
file(REMOVE_RECURSE "${WORK}")
