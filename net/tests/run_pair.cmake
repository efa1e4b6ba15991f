# Runs the host and the joiner of one network game side by side, the host's
# output feeding the joiner, and fails unless both exit 0.
execute_process(
  COMMAND ${HOST} ${TRANSPORT} ${MODE}
  COMMAND ${JOIN} ${TRANSPORT} ${MODE}
  RESULTS_VARIABLE codes
  TIMEOUT 90)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "host and joiner exited with ${codes}")
endif()
