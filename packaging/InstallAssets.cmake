# Installs the asset package into PREFIX/share/ronda and the remote-configuration document
# into the system configuration directory (/etc for the /usr prefix, else PREFIX/etc: the
# place ProgramFiles.cpp looks). Run by `cmake --install` and CPack with
#   PACKAGE_DIR   the generated asset package (one file per catalogue key, locales/)
#   MANIFEST      its manifest.json
#   FONTS_JSON    assets/data/fonts.json: the Debian font file behind each font path
#   CONFIG_FILE   assets/remote-config.json
# The font keys become relative links to the files of Debian's font packages instead of copies.

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

set(prefix "${CMAKE_INSTALL_PREFIX}")
set(data "${prefix}/share/ronda")
if(prefix STREQUAL "/usr")
  set(sysconf "/etc")
else()
  set(sysconf "${prefix}/etc")
endif()

file(READ "${MANIFEST}" manifest)
file(READ "${FONTS_JSON}" fonts)
string(JSON count LENGTH "${manifest}")
math(EXPR last "${count} - 1")
set(font_keys "")
set(font_targets "")
foreach(i RANGE ${last})
  string(JSON category GET "${manifest}" ${i} category)
  if(category STREQUAL "font")
    string(JSON key GET "${manifest}" ${i} key)
    string(JSON path GET "${manifest}" ${i} path)
    string(JSON target GET "${fonts}" fonts "${path}" file)
    list(APPEND font_keys "${key}")
    list(APPEND font_targets "${target}")
  endif()
endforeach()

file(GLOB packaged RELATIVE "${PACKAGE_DIR}" "${PACKAGE_DIR}/*")
foreach(name ${packaged})
  if(IS_DIRECTORY "${PACKAGE_DIR}/${name}")
    file(INSTALL DESTINATION "${data}" TYPE DIRECTORY FILES "${PACKAGE_DIR}/${name}")
  elseif(NOT name IN_LIST font_keys)
    file(INSTALL DESTINATION "${data}" TYPE FILE FILES "${PACKAGE_DIR}/${name}")
  endif()
endforeach()

foreach(key target IN ZIP_LISTS font_keys font_targets)
  file(RELATIVE_PATH link "${data}" "${target}")
  message(STATUS "Linking: $ENV{DESTDIR}${data}/${key} -> ${link}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${data}")
  file(CREATE_LINK "${link}" "$ENV{DESTDIR}${data}/${key}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${data}/${key}")
endforeach()

file(INSTALL DESTINATION "${sysconf}/ronda" TYPE FILE FILES "${CONFIG_FILE}")

cmake_policy(POP)
