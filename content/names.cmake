# The header of sprite and colour names (<content/sprite_names.h>), written
# from the picture sources into the build tree. It needs only Python, so a
# build without the data folder (VENDARIA_CONTENT=OFF) has it too; the code
# that draws by these names links `content_names`.
find_program(CONTENT_NAMES_PYTHON python3 REQUIRED)
set(content_names_dir "${CMAKE_BINARY_DIR}/generated")
set(content_names_header "${content_names_dir}/content/sprite_names.h")
file(GLOB content_names_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/pictures/gen/*.py")
list(SORT content_names_sources)
add_custom_command(
  OUTPUT "${content_names_header}"
  COMMAND ${CONTENT_NAMES_PYTHON} -B "${CMAKE_CURRENT_LIST_DIR}/pictures/gen/names.py"
          "${content_names_header}"
  DEPENDS ${content_names_sources}
  COMMENT "Sprite and colour names"
  VERBATIM)
add_custom_target(content_names_header DEPENDS "${content_names_header}")
add_library(content_names INTERFACE)
target_include_directories(content_names INTERFACE "${content_names_dir}")
add_dependencies(content_names content_names_header)
if(VENDARIA_TESTS)
  add_test(NAME content_names
           COMMAND ${CONTENT_NAMES_PYTHON} -B "${CMAKE_CURRENT_LIST_DIR}/pictures/tests/names_test.py")
endif()
