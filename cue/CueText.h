// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& strBytes);

// A cue sheet's bytes as UTF-8 text. A byte-order mark decides (UTF-8 or
// UTF-16); text that is valid UTF-8 stays as it is; anything else is read in
// strCharset, or, when that is empty, in the character set uchardet guesses.
// nullopt, with the reason, when the text cannot be converted.
std::optional<std::string> CueTextToUtf8(const std::string& strBytes, const std::string& strCharset,
                                         std::string& strReason);

// True when iconv can convert from the named character set.
bool IsKnownCharset(const std::string& strCharset);
