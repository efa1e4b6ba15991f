# Shared build settings and the helpers every subsystem folder uses.

add_library(vendaria_options INTERFACE)
target_compile_options(vendaria_options INTERFACE
  -Wall -Wextra -Werror -ffp-contract=off -fno-fast-math)
if(VENDARIA_SANITIZE OR VENDARIA_FUZZ)
  target_compile_options(vendaria_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(vendaria_options INTERFACE -fsanitize=address,undefined)
endif()
if(VENDARIA_FUZZ)
  target_compile_options(vendaria_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# vendaria_library(name DEPS dep...): one library from every .cpp below the
# current folder, except those under tests/, fuzz/ and tools/.
function(vendaria_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER srcs EXCLUDE REGEX "/(tests|fuzz|tools)/")
  if(NOT srcs)
    return()  # a folder whose code has not landed yet
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/.."
                                            "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC vendaria_options ${ARG_DEPS})
endfunction()

# vendaria_frame_split(prefix): the current folder's sources in its two
# parts: those frame_sources.txt lists (<prefix>_frame_sources), which reach
# the Core's host part, and every other .cpp outside tests/, fuzz/ and
# tools/ (<prefix>_screen_sources), which must not.
function(vendaria_frame_split prefix)
  file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/frame_sources.txt" frame REGEX "^[^#]")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${CMAKE_CURRENT_SOURCE_DIR}/frame_sources.txt")
  list(TRANSFORM frame PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  file(GLOB_RECURSE screens CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER screens EXCLUDE REGEX "/(tests|fuzz|tools)/")
  list(REMOVE_ITEM screens ${frame})
  set(${prefix}_frame_sources ${frame} PARENT_SCOPE)
  set(${prefix}_screen_sources ${screens} PARENT_SCOPE)
endfunction()

# vendaria_screen_probes(screens HOST header): two tests that compile the
# current folder's tools/ probes with the compile line of the screens'
# target: <screens>_reach_no_host passes only when the host's `header` is
# not found there, <screens>_build_on_shared_headers when the shared headers
# compile. Sets probe_flags, that compile line, in the caller.
function(vendaria_screen_probes screens)
  cmake_parse_arguments(ARG "" "HOST" "" ${ARGN})
  set(flags -std=c++20 -fsyntax-only
      "-I$<JOIN:$<TARGET_PROPERTY:${screens},INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>")
  add_test(NAME ${screens}_reach_no_host
    COMMAND ${CMAKE_CXX_COMPILER} ${flags}
            "${CMAKE_CURRENT_SOURCE_DIR}/tools/host_header_probe.cpp"
    COMMAND_EXPAND_LISTS)
  string(REPLACE "." "\\." pattern "${ARG_HOST}")
  set_tests_properties(${screens}_reach_no_host PROPERTIES
    PASS_REGULAR_EXPRESSION "${pattern}: No such file;${pattern}' file not found")
  add_test(NAME ${screens}_build_on_shared_headers
    COMMAND ${CMAKE_CXX_COMPILER} ${flags}
            "${CMAKE_CURRENT_SOURCE_DIR}/tools/shared_header_probe.cpp"
    COMMAND_EXPAND_LISTS)
  set(probe_flags ${flags} PARENT_SCOPE)
endfunction()

# vendaria_tests(name DIR dir LIBS lib... [LABELS label...]): one GoogleTest
# binary from every .cpp in dir (recursively). Tests run with the data folder
# available as VENDARIA_DATA_DIR.
# The libraries built on the Core (their test binaries get its stand-ins).
set(VENDARIA_CORE_USERS core mapview cards ai client frontend)

function(vendaria_tests name)
  if(NOT VENDARIA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR" "LIBS;LABELS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  foreach(lib ${ARG_LIBS})
    if(NOT TARGET ${lib})
      return()
    endif()
  endforeach()
  # Binaries on the Core start each test with its seams on the stand-ins.
  foreach(lib ${ARG_LIBS})
    if(lib IN_LIST VENDARIA_CORE_USERS)
      list(APPEND srcs "${PROJECT_SOURCE_DIR}/testing/core_stand_ins.cpp")
      break()
    endif()
  endforeach()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/testing")
  target_compile_definitions(${name} PRIVATE
    VENDARIA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VENDARIA_DATA_DIR="${VENDARIA_DATA_DIR}")
  set(props ENVIRONMENT "VENDARIA_BACKEND=headless")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# vendaria_fuzzer(name SOURCE file LIBS lib... [SEED_TOOL target] [RUNS n]
# [DICT file]): a libFuzzer binary, run by CTest for a bounded time (label
# "fuzz"). When SEED_TOOL is given, that program is run first with the corpus
# folder as its argument to write a seed corpus with our own writers; DICT
# names a dictionary of the input's keywords.
function(vendaria_fuzzer name)
  if(NOT VENDARIA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SOURCE;SEED_TOOL;SECONDS;DICT" "LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/testing")
  target_compile_definitions(${name} PRIVATE VENDARIA_DATA_DIR="${VENDARIA_DATA_DIR}")
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set(corpus "${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus")
  set(dict)
  if(ARG_DICT)
    set(dict -dict=${ARG_DICT})
  endif()
  if(ARG_SEED_TOOL)
    add_dependencies(fuzzers ${ARG_SEED_TOOL})
    add_test(NAME ${name}_seed COMMAND ${ARG_SEED_TOOL} ${corpus})
    set_tests_properties(${name}_seed PROPERTIES FIXTURES_SETUP ${name}_corpus LABELS fuzz)
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:${name}> -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048
            -detect_leaks=0
            -print_final_stats=1 ${dict} ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  if(ARG_SEED_TOOL)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_corpus)
  else()
    file(MAKE_DIRECTORY ${corpus})
  endif()
endfunction()

if(VENDARIA_FUZZ)
  add_custom_target(fuzzers)
endif()

# vendaria_fuzz_dir(DIR dir LIBS lib...): every fuzz_NAME.cpp in dir becomes a
# fuzzer fuzz_NAME; a seed_NAME.cpp beside it becomes the program that writes
# its seed corpus (argument: the corpus folder), and a fuzz_NAME.dict its
# dictionary.
function(vendaria_fuzz_dir)
  if(NOT VENDARIA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB fuzz_srcs CONFIGURE_DEPENDS "${ARG_DIR}/fuzz_*.cpp")
  foreach(src ${fuzz_srcs})
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "^fuzz_" "" stem ${name})
    set(seed_src "${ARG_DIR}/seed_${stem}.cpp")
    set(extra)
    if(EXISTS "${ARG_DIR}/${name}.dict")
      list(APPEND extra DICT "${ARG_DIR}/${name}.dict")
    endif()
    if(EXISTS ${seed_src})
      add_executable(seed_${stem} ${seed_src})
      target_link_libraries(seed_${stem} PRIVATE ${ARG_LIBS})
      target_include_directories(seed_${stem} PRIVATE "${PROJECT_SOURCE_DIR}/testing")
      target_compile_definitions(seed_${stem} PRIVATE VENDARIA_DATA_DIR="${VENDARIA_DATA_DIR}")
      vendaria_fuzzer(${name} SOURCE ${src} LIBS ${ARG_LIBS} SEED_TOOL seed_${stem} ${extra})
    else()
      vendaria_fuzzer(${name} SOURCE ${src} LIBS ${ARG_LIBS} ${extra})
    endif()
  endforeach()
endfunction()
