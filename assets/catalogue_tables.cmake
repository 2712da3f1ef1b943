# The C++ tables of the asset catalogues (game/base/ZMBaseCatalogues.cpp includes them), written
# from assets/data/catalogues.json by the same code that names the packaged files.
# Debian's interpreter: the generator needs python3-pil, which other interpreters may lack.
find_program(RONDA_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

set(RONDA_CATALOGUE_DIR ${CMAKE_BINARY_DIR}/generated/catalogue)
set(RONDA_CATALOGUE_TABLES)
foreach(cls ZMBaseRes480 ZMBaseRes1024 ZMBaseRes2048 ZMBaseResSnds ZMBaseResFont ZMBaseResMsc
            ZMBaseResCmn)
  list(APPEND RONDA_CATALOGUE_TABLES ${RONDA_CATALOGUE_DIR}/${cls}.inc)
endforeach()
add_custom_command(
  OUTPUT ${RONDA_CATALOGUE_DIR}/tables.stamp
  BYPRODUCTS ${RONDA_CATALOGUE_TABLES}
  COMMAND ${RONDA_PYTHON3} ${CMAKE_SOURCE_DIR}/assets/generator/write_catalogue_tables.py
          ${RONDA_CATALOGUE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${RONDA_CATALOGUE_DIR}/tables.stamp
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/generator/write_catalogue_tables.py
          ${CMAKE_SOURCE_DIR}/assets/generator/ronda_assets/manifest.py
          ${CMAKE_SOURCE_DIR}/assets/data/catalogues.json
  COMMENT "Writing the asset catalogue tables"
  VERBATIM)
add_custom_target(ronda_catalogue_tables DEPENDS ${RONDA_CATALOGUE_DIR}/tables.stamp)
