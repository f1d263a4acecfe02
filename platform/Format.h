// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdarg>
#include <exception>
#include <string>

// printf-style formatting into a std::string, so the program's format strings
// ("%5.2lf%%", "%.2f secs") print exactly what they print in C.
std::string StringFormat(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
std::string StringFormatV(const char* pszFormat, va_list args);

// The first nMaxChars characters of UTF-8 text, never splitting a character.
std::string TruncateUtf8(const std::string& strText, size_t nMaxChars);

// What an exception says, in words a user reads: an allocation failure is
// "Cannot allocate memory", a failed system call its errno text.
std::string ExceptionCause(const std::exception& e);
