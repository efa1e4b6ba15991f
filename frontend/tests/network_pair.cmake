# Runs the host and the joiner of one network game started from the menus,
# the host's output feeding the joiner; fails unless both ran and passed.
# -DPAIR=ToResult runs the pair that plays to the end of the game;
# -DSUITE names another test suite with the same two halves;
# -DTHIRD=LateJoiner adds a third process fed by the joiner's output.
set(args --gtest_also_run_disabled_tests)
if(NOT DEFINED SUITE)
  set(SUITE NetworkPairTest)
endif()
if(NOT DEFINED TIMEOUT)
  set(TIMEOUT 120)
endif()
set(third)
set(expected "0;0")
if(DEFINED THIRD)
  set(third COMMAND ${TESTS} ${args} --gtest_filter=${SUITE}.DISABLED_${THIRD})
  set(expected "0;0;0")
endif()
execute_process(
  COMMAND ${TESTS} ${args} --gtest_filter=${SUITE}.DISABLED_Host${PAIR}
  COMMAND ${TESTS} ${args} --gtest_filter=${SUITE}.DISABLED_Join${PAIR}
  ${third}
  RESULTS_VARIABLE codes
  OUTPUT_VARIABLE joiner
  ERROR_VARIABLE errors
  TIMEOUT ${TIMEOUT})
message("${joiner}${errors}")
if(NOT codes STREQUAL expected OR NOT joiner MATCHES "PASSED  \\] 1 test")
  message(FATAL_ERROR "host and joiner exited with ${codes}")
endif()
