# A program's command line: --help and --version print and exit 0, a word
# that is no option is named and refused with exit 2, and nothing else starts.
# Arguments: -DBINARY=... -DNAME=vendaria|vendaria-lobby -DVERSION=...
# A data folder that does not exist stops the game, should it get past its
# options, before it touches a file.
cmake_minimum_required(VERSION 3.25)
set(env VENDARIA_BACKEND=headless VENDARIA_DATA_DIR=/nonexistent/vendaria-data
        VENDARIA_LOBBY_PORT=nonsense)
set(refused "^${NAME}: unknown option \"([^\"]*)\": see ${NAME} --help\n$")

# Each case: the arguments (separated by '|'), the exit code, the expected
# standard output and standard error (regular expressions), the word refused.
set(cases
  "--help" 0 "^Usage: ${NAME} .*--version.*\n$" "^$" ""
  "--version" 0 "^${NAME} ${VERSION}\n$" "^$" ""
  "--bogus" 2 "^$" "${refused}" "--bogus"
  "-h" 0 "^Usage: ${NAME} " "^$" "")
if(NAME STREQUAL "vendaria")
  list(APPEND cases
    "mouse|connect host|SERVER|--help" 0 "^Usage: vendaria .*VENDARIA_DATA_DIR.*SDL_RENDER_DRIVER" "^$" ""
    "MOUSE|-connect|host" 2 "^$" "${refused}" "-connect"
    "connect|-x" 2 "^$" "${refused}" "-x"
    "server 3 mousetrap /mouse jump" 2 "^$" "${refused}" "jump"
    "/mousetrap" 2 "^$" "${refused}" "/mousetrap"
    # Options pass to the game, which then stops at its data folder setting.
    "mouse|server|7|connect|host" 1 "^$" "VENDARIA_DATA_DIR names /nonexistent" "")
else()
  list(APPEND cases
    # Without options the server starts, and stops at its port setting.
    "" 1 "^$" "VENDARIA_LOBBY_PORT is \"nonsense\"" ""
    "--help|--bogus" 0 "^Usage: " "^$" "")
endif()

list(LENGTH cases n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 5)
  math(EXPR i_rc "${i} + 1")
  math(EXPR i_out "${i} + 2")
  math(EXPR i_err "${i} + 3")
  math(EXPR i_word "${i} + 4")
  list(GET cases ${i} args)
  list(GET cases ${i_rc} want_rc)
  list(GET cases ${i_out} want_out)
  list(GET cases ${i_err} want_err)
  list(GET cases ${i_word} want_word)
  string(REPLACE "|" ";" argv "${args}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${env} "${BINARY}" ${argv}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL want_rc)
    message(FATAL_ERROR "[${args}]: exit code ${rc}, not ${want_rc}: [${out}] [${err}]")
  endif()
  if(NOT out MATCHES "${want_out}" OR NOT err MATCHES "${want_err}")
    message(FATAL_ERROR "[${args}]: unexpected output: [${out}] [${err}]")
  endif()
  if(NOT want_word STREQUAL "")
    string(REGEX MATCH "${refused}" line "${err}")
    if(NOT CMAKE_MATCH_1 STREQUAL want_word)
      message(FATAL_ERROR "[${args}]: refused \"${CMAKE_MATCH_1}\", not \"${want_word}\"")
    endif()
  endif()
endforeach()

# Every setting the program reads is named in its --help (SETTINGS: the
# source that reads them).
if(DEFINED SETTINGS)
  execute_process(COMMAND "${BINARY}" --help OUTPUT_VARIABLE help TIMEOUT 30)
  string(REGEX REPLACE "[ \n]+" " " help "${help}")
  file(STRINGS "${SETTINGS}" lines REGEX "\"VENDARIA_[A-Z_]+\"")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"VENDARIA_LOBBY_([A-Z_]+)\"" name "${line}")
    set(word "${CMAKE_MATCH_1}")
    if(word AND NOT help MATCHES "[ ,]${word}[,. )]" AND NOT help MATCHES "VENDARIA_LOBBY_${word}")
      message(FATAL_ERROR "--help does not name the setting VENDARIA_LOBBY_${word}")
    endif()
  endforeach()
endif()
