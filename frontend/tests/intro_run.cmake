# The game binary from program start under the headless backend: two frames
# of the intro animation, the advert and the title with the main menu are
# saved for review in FRAMES; a click on the advert leads to the title in
# the very next frame.
# Arguments: -DBINARY=... -DWORK=... -DDATA=... (the built data folder) -DFRAMES=...
if(NOT EXISTS "${DATA}/vlk.vdo")
  message("the data folder has no intro; nothing to run")
  return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}" "${FRAMES}")
# The program runs in the scratch folder (it writes its log there).
file(GLOB entries RELATIVE "${DATA}" "${DATA}/*")
foreach(entry IN LISTS entries)
  file(CREATE_LINK "${DATA}/${entry}" "${WORK}/${entry}" SYMBOLIC)
endforeach()
set(shots intro_early intro_late advert after_click title)
foreach(shot IN LISTS shots)
  file(REMOVE "${FRAMES}/game_start_${shot}.png")
endforeach()
file(WRITE "${WORK}/script.txt"
  "wait 8\nsave ${FRAMES}/game_start_intro_early.png\n"
  "wait 30\nsave ${FRAMES}/game_start_intro_late.png\n"
  "wait 60\nsave ${FRAMES}/game_start_advert.png\n"
  "move 400 300\nclick\nwait 1\nsave ${FRAMES}/game_start_after_click.png\n"
  "wait 4\nsave ${FRAMES}/game_start_title.png\n")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env VENDARIA_BACKEND=headless VENDARIA_INPUT_SCRIPT=script.txt
          VENDARIA_PLAYER_DIR=${WORK}/player "${BINARY}"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game exited with ${rc}: [${out}] [${err}]")
endif()
foreach(shot IN LISTS shots)
  if(NOT EXISTS "${FRAMES}/game_start_${shot}.png")
    message(FATAL_ERROR "game_start_${shot}.png was not saved")
  endif()
  file(SHA256 "${FRAMES}/game_start_${shot}.png" hash_${shot})
endforeach()
if(hash_intro_early STREQUAL hash_intro_late)
  message(FATAL_ERROR "the intro animation did not move")
endif()
if(hash_intro_late STREQUAL hash_advert OR hash_advert STREQUAL hash_title)
  message(FATAL_ERROR "no advert came between the animation and the title")
endif()
if(NOT hash_after_click STREQUAL hash_title)
  message(FATAL_ERROR "the frame after the click is not the title with the main menu")
endif()
file(REMOVE_RECURSE "${WORK}")
