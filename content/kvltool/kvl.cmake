# kvl_library(NAME <file name in the data folder> MANIFEST <manifest>
#             [BASE <folder>] [DEPENDS <generated inputs>...])
# Packs a resource library into the data folder with kvltool from a manifest
# ("NAME TYPE stored|compressed FILE" a line, FILE relative to BASE, which
# defaults to the manifest's folder; point it at a build folder for generated
# inputs and list those under DEPENDS) and hooks it to the `content` target.
# The library is rebuilt from scratch whenever the manifest, an input or
# kvltool changes, and CMake reruns when the manifest changes.
function(kvl_library)
  cmake_parse_arguments(ARG "" "NAME;MANIFEST;BASE" "DEPENDS" ${ARGN})
  get_filename_component(manifest "${ARG_MANIFEST}" ABSOLUTE)
  get_filename_component(base "${manifest}" DIRECTORY)
  if(ARG_BASE)
    get_filename_component(base "${ARG_BASE}" ABSOLUTE)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")
  file(STRINGS "${manifest}" lines REGEX "^[^#]")
  set(inputs "${manifest}")
  foreach(line ${lines})
    string(REGEX MATCH "^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+[^ \t]+[ \t]+(.+)$" _ "${line}")
    if(CMAKE_MATCH_1 AND EXISTS "${base}/${CMAKE_MATCH_1}")
      list(APPEND inputs "${base}/${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(out "${VENDARIA_DATA_DIR}/${ARG_NAME}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND kvltool pack "${out}" "${manifest}" "${base}"
    DEPENDS kvltool ${inputs} ${ARG_DEPENDS}
    COMMENT "Library ${ARG_NAME}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "kvl_${ARG_NAME}" target)
  add_custom_target(${target} DEPENDS "${out}")
  add_dependencies(content ${target})
endfunction()
