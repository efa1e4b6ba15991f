# kvl_library(NAME <file name in the data folder> MANIFEST <manifest>
#             [DEPENDS <generated inputs>...])
# Packs a resource library into the data folder with kvltool from a manifest
# ("NAME TYPE stored|compressed FILE" a line, FILE relative to the manifest's
# folder) and hooks it to the `content` target. The library is rebuilt from
# scratch whenever the manifest, a listed source or kvltool changes.
function(kvl_library)
  cmake_parse_arguments(ARG "" "NAME;MANIFEST" "DEPENDS" ${ARGN})
  get_filename_component(manifest "${ARG_MANIFEST}" ABSOLUTE)
  get_filename_component(manifest_dir "${manifest}" DIRECTORY)
  file(STRINGS "${manifest}" lines REGEX "^[^#]")
  set(inputs "${manifest}")
  foreach(line ${lines})
    string(REGEX MATCH "^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+[^ \t]+[ \t]+(.+)$" _ "${line}")
    if(CMAKE_MATCH_1 AND EXISTS "${manifest_dir}/${CMAKE_MATCH_1}")
      list(APPEND inputs "${manifest_dir}/${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(out "${VENDARIA_DATA_DIR}/${ARG_NAME}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND kvltool pack "${out}" "${manifest}"
    DEPENDS kvltool ${inputs} ${ARG_DEPENDS}
    COMMENT "Library ${ARG_NAME}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "kvl_${ARG_NAME}" target)
  add_custom_target(${target} DEPENDS "${out}")
  add_dependencies(content ${target})
endfunction()
