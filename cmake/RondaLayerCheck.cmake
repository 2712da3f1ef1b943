# cmake -DSOURCE_DIR=DIR -DLAYERS=rules,base,... -P RondaLayerCheck.cmake
#
# Fails when a source file includes a header of a layer above its own. LAYERS names the
# folders of DIR/game, lowest first: a file of game/L may include "M/..." only when M is L or
# comes before it. The rules (the first layer) include nothing of engine/, host/ or sdk/, and
# those three include nothing of the game.
cmake_minimum_required(VERSION 3.20)
foreach(required SOURCE_DIR LAYERS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RondaLayerCheck: ${required} is not set")
  endif()
endforeach()

string(REPLACE "," ";" LAYERS "${LAYERS}")
set(platform engine host sdk)
list(GET LAYERS 0 core)
set(violations "")

# Appends to `violations` every include of FILE (shown as SHOWN) that names a folder of
# FORBIDDEN.
function(check_file file shown forbidden)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" top "${included}")
    if(top IN_LIST forbidden)
      list(APPEND violations "${shown} includes ${included}")
    endif()
  endforeach()
  set(violations ${violations} PARENT_SCOPE)
endfunction()

set(above ${LAYERS})
foreach(layer ${LAYERS})
  list(REMOVE_ITEM above ${layer})
  set(forbidden ${above})
  if(layer STREQUAL core)
    list(APPEND forbidden ${platform})
  endif()
  file(GLOB_RECURSE sources ${SOURCE_DIR}/game/${layer}/*.h ${SOURCE_DIR}/game/${layer}/*.cpp)
  foreach(source ${sources})
    file(RELATIVE_PATH shown ${SOURCE_DIR}/game ${source})
    check_file(${source} ${shown} "${forbidden}")
  endforeach()
endforeach()

foreach(dir ${platform})
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
  foreach(source ${sources})
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
    check_file(${source} ${shown} "${LAYERS}")
  endforeach()
endforeach()

# A folder of game/ that is no layer would escape the check.
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/game ${SOURCE_DIR}/game/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${SOURCE_DIR}/game/${entry} AND NOT entry IN_LIST LAYERS)
    list(APPEND violations "game/${entry} is not a layer")
  endif()
endforeach()

if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "includes against the layer order (${LAYERS}):\n  ${listed}")
endif()
