// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// "stem (n).ext" of a path; only a dot in the file name starts the extension.
std::string NumberedPath(const std::string& strPath, int n);

// strPath when nothing has that name, else the first of "stem (2).ext",
// "stem (3).ext", ... that is free now. Nothing is reserved: publishing
// claims the name for good, moving on should another file take it first.
std::string FirstFreePath(const std::string& strPath);
