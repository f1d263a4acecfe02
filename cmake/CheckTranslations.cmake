# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when lupdate would change translations/kestrune_<language>.ts: a text
# was added, changed or removed in the code and the translations were not
# brought along. Takes UpdateTranslations.cmake's variables; TS_DIR is a
# scratch folder that receives the collected files.
file(REMOVE_RECURSE ${TS_DIR})
file(MAKE_DIRECTORY ${TS_DIR})
string(REPLACE "," ";" language_list "${LANGUAGES}")
foreach(language IN LISTS language_list)
  file(COPY ${SOURCE_DIR}/translations/kestrune_${language}.ts DESTINATION ${TS_DIR})
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/UpdateTranslations.cmake)
foreach(language IN LISTS language_list)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/translations/kestrune_${language}.ts
                          ${TS_DIR}/kestrune_${language}.ts RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "translations/kestrune_${language}.ts is not current: build the update-translations "
                        "target, translate what it adds and commit the file (see ${TS_DIR})")
  endif()
endforeach()
