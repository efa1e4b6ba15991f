# Starts the game binary in a scratch folder holding an old "debug.err" and
# checks that it deletes the log and ends with exit code 0: under the headless
# backend without an input script it opens its window and closes at once,
# silently; without a display it says why on standard error.
# Arguments: -DBINARY=... -DWORK=...
function(start_game backend expected_err)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  file(WRITE "${WORK}/debug.err" "old\n")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=VENDARIA_INPUT_SCRIPT VENDARIA_BACKEND=${backend}
            "${BINARY}" server 3 connect host mouse
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${backend}: exit code ${rc}")
  endif()
  if(EXISTS "${WORK}/debug.err")
    message(FATAL_ERROR "${backend}: debug.err was not deleted")
  endif()
  if(NOT out STREQUAL "" OR NOT err STREQUAL "${expected_err}")
    message(FATAL_ERROR "${backend}: unexpected output: [${out}] [${err}]")
  endif()
endfunction()

start_game(headless "")
start_game(nosuch "vendaria: Canvas Initialization failed. (unknown display backend)\n")
file(REMOVE_RECURSE "${WORK}")
