# SPDX-License-Identifier: GPL-3.0-or-later
# Optimised builds take the hardening flags Debian builds its packages with
# (fortify, stack protector, relro, bind now), from dpkg-buildflags itself so
# that they follow the distribution. Its -g and -O2 are left out: the build
# type chooses those. Sanitizer builds and Debug builds (fortify needs the
# optimiser) keep their own flags.
option(KESTRUNE_HARDENING "Optimised builds use dpkg-buildflags' hardening flags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)

if(KESTRUNE_HARDENING AND DPKG_BUILDFLAGS AND KESTRUNE_SANITIZER STREQUAL "" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  function(kestrune_buildflags name out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all "DEB_${name}_MAINT_STRIP=-g -O2"
              ${DPKG_BUILDFLAGS} --get ${name}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} "${flags}" PARENT_SCOPE)
  endfunction()
  kestrune_buildflags(CPPFLAGS cppflags)
  kestrune_buildflags(CFLAGS cflags)
  kestrune_buildflags(CXXFLAGS cxxflags)
  kestrune_buildflags(LDFLAGS ldflags)
  add_compile_options(${cppflags} "$<$<COMPILE_LANGUAGE:C>:${cflags}>" "$<$<COMPILE_LANGUAGE:CXX>:${cxxflags}>")
  add_link_options(${ldflags})
  message(STATUS "Hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
endif()
