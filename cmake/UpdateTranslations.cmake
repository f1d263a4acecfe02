# SPDX-License-Identifier: GPL-3.0-or-later
# Runs lupdate over the sources whose texts the windowed program shows and
# writes TS_DIR/kestrune_<language>.ts for each of LANGUAGES.
#   cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<repository> -DTS_DIR=<folder> -DLANGUAGES=de,ru -P UpdateTranslations.cmake
# kestrune-batch (cli/) stays English and the conversion log is not
# translated, so neither is collected. The core marks the texts a window shows
# with CoreText and CORE_TEXT_NOOP (platform/CoreText.h).
foreach(var LUPDATE SOURCE_DIR TS_DIR LANGUAGES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "UpdateTranslations.cmake needs -D${var}=...")
  endif()
endforeach()

set(folders ui platform/qt resources filelist settings batch engine)
set(inputs)
foreach(folder IN LISTS folders)
  list(APPEND inputs ${SOURCE_DIR}/${folder})
endforeach()

string(REPLACE "," ";" LANGUAGES "${LANGUAGES}")
foreach(language IN LISTS LANGUAGES)
  execute_process(
    COMMAND ${LUPDATE} -silent -extensions cpp,h -locations none -no-obsolete -source-language en
            -target-language ${language} -tr-function-alias translate+=CoreText,QT_TRANSLATE_NOOP+=CORE_TEXT_NOOP
            -I ${SOURCE_DIR} ${inputs} -ts ${TS_DIR}/kestrune_${language}.ts
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
