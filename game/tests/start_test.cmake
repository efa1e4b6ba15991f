# Starts the game binary in a scratch folder holding the game data, its
# player folder an old "debug.err": under the headless backend without an input script it
# deletes the log, opens its window and closes at once, silently, with exit
# code 0. Every failure ends it with a non-zero code, one line on standard
# error saying what failed and what to do, and that line in "debug.err".
# Arguments: -DBINARY=... -DWORK=... -DDATA=... (the built data folder)
function(start_game backend script expected_rc expected_err)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  file(WRITE "${WORK}/player/debug.err" "old\n")
  if(NOT backend STREQUAL "nocursors")
    # The game data, linked rather than copied: the program runs in the
    # scratch folder and writes its log there.
    file(GLOB entries RELATIVE "${DATA}" "${DATA}/*")
    foreach(entry IN LISTS entries)
      file(CREATE_LINK "${DATA}/${entry}" "${WORK}/${entry}" SYMBOLIC)
    endforeach()
  else()
    set(backend headless)
  endif()
  if(script STREQUAL "")
    set(script_env --unset=VENDARIA_INPUT_SCRIPT)
  else()
    file(WRITE "${WORK}/script.txt" "${script}")
    set(script_env VENDARIA_INPUT_SCRIPT=script.txt)
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env ${script_env} VENDARIA_BACKEND=${backend}
            VENDARIA_PLAYER_DIR=${WORK}/player
            "${BINARY}" server 3 connect host mouse
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 60)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "${backend}: exit code ${rc}, not ${expected_rc}: [${err}]")
  endif()
  if(NOT out STREQUAL "" OR NOT err MATCHES "${expected_err}")
    message(FATAL_ERROR "${backend}: unexpected output: [${out}] [${err}]")
  endif()
  if(expected_rc EQUAL 0)
    if(EXISTS "${WORK}/player/debug.err")
      message(FATAL_ERROR "${backend}: debug.err was not deleted")
    endif()
  else()
    file(READ "${WORK}/player/debug.err" log)
    if(NOT "vendaria: ${log}" STREQUAL "${err}")
      message(FATAL_ERROR "${backend}: debug.err holds [${log}], not the failure [${err}]")
    endif()
  endif()
endfunction()

start_game(headless "" 0 "^$")
start_game(headless "wait 2\nquit\n" 0 "^$")
start_game(nosuch "" 1
  "^vendaria: Canvas Initialization failed\\. \\(unknown display backend\\): VENDARIA_BACKEND=nosuch names no backend: set it to sdl2 or headless\n$")
start_game(headless "wait 1\njump\n" 1
  "^vendaria: Failed to create window \\(input script script.txt line 2: unknown command \"jump\" [^\n]*\\): check VENDARIA_BACKEND and VENDARIA_INPUT_SCRIPT[^\n]*\n$")
start_game(nocursors "" 1
  "^vendaria: cannot load the data file Cursors.kvl from [^\n]*: not found; start the game in its data folder[^\n]*\n$")
file(REMOVE_RECURSE "${WORK}")
