# SPDX-License-Identifier: GPL-3.0-or-later
# `make package` (the CMake target "package"): a Debian package of everything
# Install.cmake installs, placed under /usr, as kestrune_<version>_<arch>.deb
# in the build folder. dpkg-shlibdeps works out the runtime dependencies from
# the programs and the encoder library.
#
# The package is reproducible: every file's time and the archives' own times
# are the release date (SOURCE_DATE_EPOCH, unless the caller sets one), so two
# builds of one release give the same bytes.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrune)
set(CPACK_PACKAGE_VENDOR "Dovanic Corporation")
set(CPACK_PACKAGE_CONTACT "${KESTRUNE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Kestrune gathers FLAC files in a sortable list and converts them into\n"
  "constant-bitrate MP3 files with libFLAC, a SoX effects chain and LAME,\n"
  "showing the progress, speed and a log in a progress window that can pause,\n"
  "resume and cancel the batch.\n"
  "\n"
  "kestrune-batch converts files and whole folder trees from a terminal.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Qt's own texts (standard buttons and file dialogs) in the translated languages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)

execute_process(COMMAND date -u -d "${KESTRUNE_RELEASE_DATE}" +%s
  OUTPUT_VARIABLE KESTRUNE_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# cpack reads this file when it runs, so the variable reaches its archive writer.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackReleaseDate.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} @KESTRUNE_RELEASE_EPOCH@)
endif()
]] @ONLY)

include(CPack)
