# SPDX-License-Identifier: GPL-3.0-or-later
# Installation into the standard places of a Linux desktop (GNUInstallDirs):
#   bin/                                  kestrune, kestrune-batch
#   <libdir>/kestrune/                    the encoder library (lame_enc/, found
#                                         by the programs at a path relative to
#                                         bin/, so no ldconfig is involved)
#   share/applications/                   org.kestrune.Kestrune.desktop
#   share/icons/hicolor/scalable/apps/    kestrune.svg, the application icon,
#   share/icons/hicolor/<n>x<n>/apps/     and kestrune.png rendered from it
#   share/metainfo/                       the AppStream entry for software centres
#   share/man/man1/                       kestrune.1, kestrune-batch.1
#   share/bash-completion/completions/    kestrune-batch's completions for bash,
#   share/zsh/vendor-completions/         zsh
#   share/fish/vendor_completions.d/      and fish
#   share/doc/kestrune/                   copyright, changelog
#   share/lintian/overrides/              what lintian cannot see for itself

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
install(FILES ${KESTRUNE_PACKAGING_DIR}/copyright ${KESTRUNE_DATA_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrune)

configure_file(${KESTRUNE_PACKAGING_DIR}/lintian/kestrune.in ${KESTRUNE_DATA_DIR}/lintian/kestrune @ONLY)
install(FILES ${KESTRUNE_DATA_DIR}/lintian/kestrune DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)

install(TARGETS kestrune-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
kestrune_compressed_file(${KESTRUNE_PACKAGING_DIR}/man/kestrune-batch.1.in ${KESTRUNE_DATA_DIR}/man/kestrune-batch.1)
install(FILES ${KESTRUNE_DATA_DIR}/man/kestrune-batch.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KESTRUNE_PACKAGING_DIR}/bash-completion/kestrune-batch
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${KESTRUNE_PACKAGING_DIR}/zsh-completion/_kestrune-batch
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${KESTRUNE_PACKAGING_DIR}/fish-completion/kestrune-batch.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

if(KESTRUNE_BUILD_UI)
  install(TARGETS kestrune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/${KESTRUNE_APPSTREAM_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  kestrune_compressed_file(${KESTRUNE_PACKAGING_DIR}/man/kestrune.1.in ${KESTRUNE_DATA_DIR}/man/kestrune.1)
  install(FILES ${KESTRUNE_DATA_DIR}/man/kestrune.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  # Software centres show the screenshots from the homepage, where docs/ is published.
  set(KESTRUNE_SCREENSHOT_URL ${CMAKE_PROJECT_HOMEPAGE_URL}screenshots/)
  set(KESTRUNE_METAINFO_FILE ${KESTRUNE_DATA_DIR}/${KESTRUNE_APPSTREAM_ID}.metainfo.xml)
  configure_file(${CMAKE_SOURCE_DIR}/desktop/${KESTRUNE_APPSTREAM_ID}.metainfo.xml.in ${KESTRUNE_METAINFO_FILE} @ONLY)
  install(FILES ${KESTRUNE_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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
  install(FILES ${KESTRUNE_ICON_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  # Bitmap sizes for desktops and panels that do not scale SVG icons,
  # rendered from that same file.
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  set(KESTRUNE_PNG_ICONS)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/share/icons/${size}x${size}/kestrune.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${KESTRUNE_ICON_FILE}
      DEPENDS ${KESTRUNE_ICON_FILE}
      COMMENT "Rendering the ${size} px icon")
    list(APPEND KESTRUNE_PNG_ICONS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(kestrune-png-icons ALL DEPENDS ${KESTRUNE_PNG_ICONS})
endif()

add_custom_target(kestrune-data ALL DEPENDS ${KESTRUNE_COMPRESSED_FILES})
