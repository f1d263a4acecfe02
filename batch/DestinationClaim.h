// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// "stem (n).ext" of a path; only a dot in the file name starts the extension.
std::string NumberedPath(const std::string& strPath, int n);

// strPath for n = 1, else NumberedPath.
std::string PathWithNumber(const std::string& strPath, int n);

// 1 when nothing has the name strPath, else the n of the first of
// "stem (2).ext", "stem (3).ext", ... that is free now. Nothing is reserved:
// publishing takes the name for good, moving on should another file take it first.
int FirstFreeNumber(const std::string& strPath);
