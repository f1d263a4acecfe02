// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// Small file-system queries and changes on UTF-8 paths.
bool PathExists(const std::string& strPath);
bool IsDirectory(const std::string& strPath);
// A regular file, links followed.
bool IsRegularFile(const std::string& strPath);
// An existing file this process may not write, or one without any write
// permission (marked read-only, which root would otherwise write anyway).
bool IsReadOnlyFile(const std::string& strPath);

// Renames strFrom to strTo, failing (false, errno set) when strTo exists:
// a rename must never replace another file.
bool RenameNoReplace(const std::string& strFrom, const std::string& strTo);

// Writes every byte to fd, retrying after interruptions; false on an error.
bool WriteAll(int fd, const std::string& strData);

// The folder of the running executable, ending with "/".
std::string ExecutableFolder();
// The running executable's file name without folder and extension.
std::string ExecutableBaseName();
