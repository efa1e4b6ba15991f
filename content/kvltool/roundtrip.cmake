# Packs the sample library twice (the bytes must match), lists it and gets
# each block back unchanged.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(copy a b)
  execute_process(COMMAND "${KVLTOOL}" pack "${WORK}/${copy}.kvl" "${SOURCE}/sample.manifest"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pack failed: ${rc}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/a.kvl" "${WORK}/b.kvl"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "two packs of one manifest differ")
endif()
execute_process(COMMAND "${KVLTOOL}" list "${WORK}/a.kvl" OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT listing MATCHES "Greeting +TEXT" OR NOT listing MATCHES "Pattern +TEXT.*yes")
  message(FATAL_ERROR "list failed: ${listing}")
endif()
foreach(pair "Greeting;greeting.txt" "Pattern;pattern.txt")
  list(GET pair 0 block)
  list(GET pair 1 file)
  execute_process(COMMAND "${KVLTOOL}" extract "${WORK}/a.kvl" ${block} "${WORK}/${file}"
                  RESULT_VARIABLE rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${file}" "${SOURCE}/${file}"
                  RESULT_VARIABLE same)
  if(NOT rc EQUAL 0 OR NOT same EQUAL 0)
    message(FATAL_ERROR "block ${block} did not come back unchanged")
  endif()
endforeach()
# Replacing a block keeps one block of that name.
execute_process(COMMAND "${KVLTOOL}" add "${WORK}/a.kvl" Greeting TEXT "${SOURCE}/pattern.txt" -z
                RESULT_VARIABLE rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "add of an existing block without -r succeeded")
endif()
execute_process(COMMAND "${KVLTOOL}" add "${WORK}/a.kvl" Greeting TEXT "${SOURCE}/pattern.txt" -z -r
                RESULT_VARIABLE rc)
execute_process(COMMAND "${KVLTOOL}" extract "${WORK}/a.kvl" Greeting "${WORK}/again.txt")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/again.txt" "${SOURCE}/pattern.txt"
                RESULT_VARIABLE same)
if(NOT rc EQUAL 0 OR NOT same EQUAL 0)
  message(FATAL_ERROR "replace failed")
endif()
