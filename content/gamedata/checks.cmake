# The data checker refuses what would break a game: a technology file whose
# cost cuts can take the unit cost of the starting product to the game's floor,
# and a market's card changes that name no card. The game's own sources pass.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(check_build expect_ok what)
  execute_process(COMMAND "${CHECKER}" ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: refused: ${err}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "${what}: accepted")
  endif()
  set(check_error "${err}" PARENT_SCOPE)
endfunction()

set(market "${SOURCE}/markets/Computers.qmr")
check_build(TRUE "the game's technologies" techs "${SOURCE}/markets/Computers.techs.txt"
            "${WORK}/ok.tech" "${market}")

# One more cut that reaches below a quarter of the starting 1250 dollars.
file(READ "${SOURCE}/markets/Computers.techs.txt" techs)
file(WRITE "${WORK}/deep.techs.txt" "${techs}
tech deepcut
name: Tiefer Schnitt
desc: Spart mehr, als ein Rechner kostet.
needs: none
tier: 1
change: 0 -700 0 0 0 0
cost: 900
")
check_build(FALSE "a branch that cuts the unit cost too far" techs "${WORK}/deep.techs.txt"
            "${WORK}/deep.tech" "${market}")
if(NOT check_error MATCHES "unit cost from 1250 to -200")
  message(FATAL_ERROR "the refusal does not name the unit cost: ${check_error}")
endif()
if(EXISTS "${WORK}/deep.tech")
  message(FATAL_ERROR "a refused file was left behind")
endif()

file(WRITE "${WORK}/changes.txt" "card 99\namount: 5\n")
check_build(FALSE "changes of a card that does not exist" cards "${SOURCE}/cards.txt"
            "${WORK}/bad.dim" "${WORK}/changes.txt")
check_build(TRUE "the Bicycles card changes" cards "${SOURCE}/cards.txt" "${WORK}/ok.dim"
            "${SOURCE}/markets/Bicycles.cards.txt")
file(STRINGS "${WORK}/ok.dim" dim)
list(FIND dim "AntiDumping" at)
math(EXPR amount_at "${at} + 2")
list(GET dim ${amount_at} amount)
if(NOT amount EQUAL 5000)
  message(FATAL_ERROR "card 63 of the changed file holds ${amount}, not 5000")
endif()
