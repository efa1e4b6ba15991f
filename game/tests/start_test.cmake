# Starts the game binary in a scratch folder holding the game data, its
# player folder an old "debug.err": under the headless backend without an input script it
# deletes the log, opens its window and closes at once, silently, with exit
# code 0. Every failure ends it with a non-zero code, one line on standard
# error saying what failed and what to do, and that line in "debug.err".
# Arguments: -DBINARY=... -DWORK=... -DDATA=... (the built data folder)
# Settings after the four parameters go into the program's environment.
function(start_game backend script expected_rc expected_err)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  file(WRITE "${WORK}/player/debug.err" "old\n")
  if(NOT backend STREQUAL "nocursors")
    link_data()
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
            VENDARIA_PLAYER_DIR=${WORK}/player ${ARGN}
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

# The game data into the scratch folder, linked rather than copied: the
# program runs in the scratch folder and writes its log there.
function(link_data)
  file(GLOB entries RELATIVE "${DATA}" "${DATA}/*")
  foreach(entry IN LISTS entries)
    file(CREATE_LINK "${DATA}/${entry}" "${WORK}/${entry}" SYMBOLIC)
  endforeach()
endfunction()

start_game(headless "" 0 "^$")
start_game(headless "wait 2\nquit\n" 0 "^$")
start_game(nosuch "" 1
  "^vendaria: Canvas Initialization failed\\. \\(unknown display backend\\): VENDARIA_BACKEND=nosuch names no backend: set it to sdl2 or headless\n$")
start_game(headless "wait 1\njump\n" 1
  "^vendaria: Failed to create window \\(input script script.txt line 2: unknown command \"jump\" [^\n]*\\): check VENDARIA_BACKEND and VENDARIA_INPUT_SCRIPT[^\n]*\n$")
start_game(nocursors "" 1
  "^vendaria: cannot load the data file Cursors.kvl from [^\n]*: not found; start the game in its data folder[^\n]*\n$")
# Output the run was asked for and cannot write ends it, named.
start_game(headless "wait 2\nquit\n" 1
  "^vendaria: VENDARIA_AUDIO_CAPTURE=[^\n]*/missing/out\\.wav cannot be written: [^\n]*\n$"
  VENDARIA_AUDIO_CAPTURE=${WORK}/missing/out.wav)
start_game(headless "wait 2\nsave missing/frame.png\nwait 2\nquit\n" 1
  "^vendaria: the input script's frame could not be saved as missing/frame\\.png: [^\n]*\n$")
# A bad transport setting ends the program at start, named, as the lobby
# server refuses its own.
# The resolver's numeric shorthands are no dotted address.
foreach(setting "VENDARIA_TCP_PORT=abc" "VENDARIA_TCP_PORT=99999" "VENDARIA_TCP_PORT=0"
        "VENDARIA_TCP_LISTEN=999.1.1.1" "VENDARIA_LAN_PORT=-1"
        "VENDARIA_LAN_LISTEN=1.2.3.4.5" "VENDARIA_LAN_WAIT_MS=10001"
        "VENDARIA_TCP_LISTEN=0" "VENDARIA_TCP_LISTEN=1.2.3" "VENDARIA_TCP_LISTEN=2130706433"
        "VENDARIA_LAN_BROADCAST=127.1")
  string(REPLACE "." "\\." pattern "${setting}")
  start_game(headless "wait 2\nquit\n" 1 "^vendaria: ${pattern} is not [^\n]*: correct or unset it\\.\n$"
    ${setting})
endforeach()
start_game(headless "wait 2\nquit\n" 0 "^$" VENDARIA_TCP_PORT=5099 VENDARIA_TCP_LISTEN=127.0.0.1)

# A capture file that stops taking the output after it opened (here: past
# the process's file size limit) ends the run, named.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/script.txt" "wait 100\nquit\n")
link_data()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env VENDARIA_BACKEND=headless VENDARIA_INPUT_SCRIPT=script.txt
          VENDARIA_PLAYER_DIR=${WORK}/player VENDARIA_AUDIO_CAPTURE=${WORK}/out.wav
          sh -c "ulimit -f 40; trap '' XFSZ; exec \"$0\"" "${BINARY}"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT rc EQUAL 1 OR NOT err MATCHES
   "^vendaria: the sound capture file [^\n]*/out\\.wav \\(VENDARIA_AUDIO_CAPTURE\\) failed while writing the output \\([^\n]*\\): the run's sound is incomplete[^\n]*\n$")
  message(FATAL_ERROR "capture past the file size limit: exit code ${rc}, [${err}]")
endif()

# A relative player folder is taken from the working folder at start, and said.
file(REMOVE_RECURSE "${WORK}/player")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env VENDARIA_BACKEND=headless VENDARIA_INPUT_SCRIPT=script.txt
          VENDARIA_PLAYER_DIR=mine/player "${BINARY}"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT err STREQUAL
   "vendaria: VENDARIA_PLAYER_DIR=mine/player is relative; the player's folder is ${WORK}/mine/player (from the working folder at start)\n"
   OR NOT IS_DIRECTORY "${WORK}/mine/player")
  message(FATAL_ERROR "a relative player folder: exit code ${rc}, [${err}]")
endif()

# A player folder that cannot be used is named at start; the game still runs.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/not-a-folder" "x")
file(WRITE "${WORK}/script.txt" "wait 2\nquit\n")
link_data()
foreach(env "VENDARIA_PLAYER_DIR=${WORK}/not-a-folder" "--unset=VENDARIA_PLAYER_DIR")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env VENDARIA_BACKEND=headless VENDARIA_INPUT_SCRIPT=script.txt
            --unset=HOME --unset=XDG_DATA_HOME ${env} "${BINARY}"
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 60)
  if(NOT rc EQUAL 0 OR NOT err MATCHES "^vendaria: No preferences, high scores or saved games can be kept: ")
    message(FATAL_ERROR "${env}: exit code ${rc}, [${err}]")
  endif()
endforeach()
if(NOT err MATCHES "HOME is set")
  message(FATAL_ERROR "without HOME: [${err}]")
endif()
file(REMOVE_RECURSE "${WORK}")
