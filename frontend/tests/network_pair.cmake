# Runs the host and the joiner of one network game started from the menus,
# the host's output feeding the joiner; fails unless both ran and passed.
set(args --gtest_also_run_disabled_tests)
execute_process(
  COMMAND ${TESTS} ${args} --gtest_filter=NetworkPairTest.DISABLED_Host
  COMMAND ${TESTS} ${args} --gtest_filter=NetworkPairTest.DISABLED_Join
  RESULTS_VARIABLE codes
  OUTPUT_VARIABLE joiner
  ERROR_VARIABLE errors
  TIMEOUT 120)
message("${joiner}${errors}")
if(NOT codes STREQUAL "0;0" OR NOT joiner MATCHES "PASSED  \\] 1 test")
  message(FATAL_ERROR "host and joiner exited with ${codes}")
endif()
