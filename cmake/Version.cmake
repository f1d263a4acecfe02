# SPDX-License-Identifier: GPL-3.0-or-later
# The version has one source, project() in the top CMakeLists.txt, with the
# date of that release beside it. Programs read it from a generated header;
# the package, the AppStream release and the manual pages from CMake.
configure_file(${CMAKE_CURRENT_LIST_DIR}/KestruneVersion.h.in ${CMAKE_BINARY_DIR}/generated/KestruneVersion.h @ONLY)
add_library(kestrune_version INTERFACE)
target_include_directories(kestrune_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
