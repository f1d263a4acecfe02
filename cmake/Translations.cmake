# SPDX-License-Identifier: GPL-3.0-or-later
# Translations of the windowed program. translations/kestrune_<language>.ts
# hold the texts; lrelease turns them into .qm files at build time, into
# share/kestrune/translations of the build tree, where the program finds them
# relative to bin/ just as after installation. English is the source language.
#   cmake --build <tree> --target update-translations
# collects the texts anew with lupdate (not part of a normal build).
set(KESTRUNE_LANGUAGES de ru)
set(KESTRUNE_TS_DIR ${CMAKE_SOURCE_DIR}/translations)
set(KESTRUNE_QM_DIR ${CMAKE_BINARY_DIR}/share/kestrune/translations)

# Qt 6's own tools, never a Qt 5 lupdate found on the PATH.
set(KESTRUNE_QT_TOOL_DIR ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
find_program(KESTRUNE_LUPDATE lupdate PATHS ${KESTRUNE_QT_TOOL_DIR} NO_DEFAULT_PATH REQUIRED)
find_program(KESTRUNE_LRELEASE lrelease PATHS ${KESTRUNE_QT_TOOL_DIR} NO_DEFAULT_PATH REQUIRED)

set(KESTRUNE_QM_FILES)
foreach(language IN LISTS KESTRUNE_LANGUAGES)
  set(ts ${KESTRUNE_TS_DIR}/kestrune_${language}.ts)
  set(qm ${KESTRUNE_QM_DIR}/kestrune_${language}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTRUNE_QM_DIR}
    COMMAND ${KESTRUNE_LRELEASE} -silent ${ts} -qm ${qm}
    DEPENDS ${ts}
    COMMENT "Compiling the ${language} translation")
  list(APPEND KESTRUNE_QM_FILES ${qm})
endforeach()
add_custom_target(kestrune-translations ALL DEPENDS ${KESTRUNE_QM_FILES})
install(FILES ${KESTRUNE_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrune/translations)

# The same collection runs in the test that keeps the .ts files current.
string(REPLACE ";" "," KESTRUNE_LANGUAGE_LIST "${KESTRUNE_LANGUAGES}")
set(KESTRUNE_LUPDATE_DEFINES -DLUPDATE=${KESTRUNE_LUPDATE} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
  -DLANGUAGES=${KESTRUNE_LANGUAGE_LIST})
add_custom_target(update-translations
  COMMAND ${CMAKE_COMMAND} ${KESTRUNE_LUPDATE_DEFINES} -DTS_DIR=${KESTRUNE_TS_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/UpdateTranslations.cmake
  COMMENT "Collecting the texts to translate"
  VERBATIM)
