# SPDX-License-Identifier: GPL-3.0-or-later
# Installation into the standard places of a Linux desktop:
#   bin/                                  kestrune, kestrune-batch
#   lib/kestrune/                         the encoder library (lame_enc/, found
#                                         by the programs as <bin>/../lib/kestrune)
#   share/applications/                   kestrune.desktop
#   share/icons/hicolor/scalable/apps/    kestrune.svg, the application icon
#   share/metainfo/                       the AppStream entry for software centres
#   share/man/man1/                       kestrune.1, kestrune-batch.1
#   share/bash-completion/completions/    kestrune-batch's completion
#   share/doc/kestrune/                   copyright, changelog
# The programs stay in bin/ whatever GNUInstallDirs would say, as the encoder
# library's place is fixed relative to them.

set(KESTRUNE_APPSTREAM_ID org.kestrune.Kestrune)
set(KESTRUNE_DATA_DIR ${CMAKE_BINARY_DIR}/share)
set(KESTRUNE_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
find_program(GZIP_PROGRAM gzip REQUIRED)

# Manual pages and the changelog are installed compressed, as Debian expects;
# -n keeps the name and time out, so the same sources give the same bytes.
set(KESTRUNE_COMPRESSED_FILES)
function(kestrune_compressed_file source output)
  configure_file(${source} ${output} @ONLY)
  add_custom_command(OUTPUT ${output}.gz
    COMMAND ${GZIP_PROGRAM} -9nkf ${output}
    DEPENDS ${output}
    COMMENT "Compressing ${output}")
  set(KESTRUNE_COMPRESSED_FILES ${KESTRUNE_COMPRESSED_FILES} ${output}.gz PARENT_SCOPE)
endfunction()

# The changelog's date is written as Debian wants it, from the release date.
execute_process(COMMAND date -u -R -d ${KESTRUNE_RELEASE_DATE}
  OUTPUT_VARIABLE KESTRUNE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(KESTRUNE_MAINTAINER "Kestrune maintainers <maintainers@kestrune.org>")

kestrune_compressed_file(${KESTRUNE_PACKAGING_DIR}/changelog.in ${KESTRUNE_DATA_DIR}/doc/changelog)
install(FILES ${KESTRUNE_PACKAGING_DIR}/copyright ${KESTRUNE_DATA_DIR}/doc/changelog.gz DESTINATION share/doc/kestrune)

install(TARGETS kestrune-batch RUNTIME DESTINATION bin)
kestrune_compressed_file(${KESTRUNE_PACKAGING_DIR}/man/kestrune-batch.1.in ${KESTRUNE_DATA_DIR}/man/kestrune-batch.1)
install(FILES ${KESTRUNE_DATA_DIR}/man/kestrune-batch.1.gz DESTINATION share/man/man1)
install(FILES ${KESTRUNE_PACKAGING_DIR}/bash-completion/kestrune-batch DESTINATION share/bash-completion/completions)

if(KESTRUNE_BUILD_UI)
  install(TARGETS kestrune RUNTIME DESTINATION bin)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/kestrune.desktop DESTINATION share/applications)
  kestrune_compressed_file(${KESTRUNE_PACKAGING_DIR}/man/kestrune.1.in ${KESTRUNE_DATA_DIR}/man/kestrune.1)
  install(FILES ${KESTRUNE_DATA_DIR}/man/kestrune.1.gz DESTINATION share/man/man1)

  # Software centres show the screenshots from the homepage, where docs/ is published.
  set(KESTRUNE_SCREENSHOT_URL ${CMAKE_PROJECT_HOMEPAGE_URL}screenshots/)
  set(KESTRUNE_METAINFO_FILE ${KESTRUNE_DATA_DIR}/${KESTRUNE_APPSTREAM_ID}.metainfo.xml)
  configure_file(${CMAKE_SOURCE_DIR}/desktop/${KESTRUNE_APPSTREAM_ID}.metainfo.xml.in ${KESTRUNE_METAINFO_FILE} @ONLY)
  install(FILES ${KESTRUNE_METAINFO_FILE} DESTINATION share/metainfo)

  # The icon file is written from the program's own icon resource, so the two
  # never differ.
  add_executable(kestrune-icon-export ${CMAKE_SOURCE_DIR}/desktop/ExportIcon.cpp)
  target_link_libraries(kestrune-icon-export PRIVATE kestrune_resources)
  set_target_properties(kestrune-icon-export PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  set(KESTRUNE_ICON_FILE ${CMAKE_BINARY_DIR}/share/kestrune.svg)
  add_custom_command(OUTPUT ${KESTRUNE_ICON_FILE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share
    COMMAND kestrune-icon-export ${KESTRUNE_ICON_FILE}
    DEPENDS kestrune-icon-export
    COMMENT "Writing the application icon")
  add_custom_target(kestrune-icon ALL DEPENDS ${KESTRUNE_ICON_FILE})
  add_dependencies(kestrune kestrune-icon)
  install(FILES ${KESTRUNE_ICON_FILE} DESTINATION share/icons/hicolor/scalable/apps)
endif()

add_custom_target(kestrune-data ALL DEPENDS ${KESTRUNE_COMPRESSED_FILES})
