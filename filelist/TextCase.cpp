// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/TextCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace {

// The case tables of a UTF-8 locale; the plain "C" locale maps ASCII only.
locale_t Utf8Locale()
{
    // Built once, on the first call, and kept for the whole process. When "C.UTF-8" cannot be
    // created the plain "C" locale is used instead, and then only ASCII letters change case.
    static const locale_t s_locale = [] {
        locale_t loc = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return loc ? loc : ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return s_locale;
}

// Decodes one UTF-8 sequence at str[i]; its length in nLength, 0 when invalid.
char32_t DecodeAt(const std::string& str, size_t i, size_t& nLength)
{
    // Reads each byte as unsigned so that the mask tests below see values 0x00 to 0xFF even where
    // char is signed.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(str[k]); };
    const unsigned char c = byte(i);
    char32_t code;
    char32_t minimum;
    if (c < 0x80) {
        nLength = 1;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        // For example, "á" is C3 A1. C3 & 0xE0 is 0xC0, so the length is 2 and the lead bits give
        // 0x03. The loop then makes (0x03 << 6) | (0xA1 & 0x3F) = 0xE1.
        nLength = 2, code = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        nLength = 3, code = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        nLength = 4, code = c & 0x07, minimum = 0x10000;
    } else {
        nLength = 0;
        return 0;
    }
    // A sequence cut off by the end of the string counts as invalid, so no byte past the end is
    // read.
    if (i + nLength > str.size()) {
        nLength = 0;
        return 0;
    }
    for (size_t k = 1; k < nLength; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            nLength = 0;
            return 0;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, which is below 0x80), values above U+10FFFF and
    // surrogates. The code is still returned, but nLength 0 tells the caller to ignore it.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        nLength = 0;
    return code;
}

// Inverse of DecodeAt for one scalar value: 1 to 4 bytes, chosen by the value's range.
void Encode(char32_t code, std::string& strOut)
{
    if (code < 0x80) {
        strOut += static_cast<char>(code);
    } else if (code < 0x800) {
        strOut += static_cast<char>(0xC0 | (code >> 6));
        strOut += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        strOut += static_cast<char>(0xE0 | (code >> 12));
        strOut += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        strOut += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        strOut += static_cast<char>(0xF0 | (code >> 18));
        strOut += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        strOut += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        strOut += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string ToUpperUtf8(const std::string& strText)
{
    std::string strOut;
    // Only a hint: an upper-case letter may take a different number of bytes than its lower-case
    // form.
    strOut.reserve(strText.size());
    for (size_t i = 0; i < strText.size();) {
        size_t nLength = 0;
        const char32_t code = DecodeAt(strText, i, nLength);
        // An invalid byte is copied as it is and the scan moves on by just one byte, so a valid
        // sequence right after it is still upper-cased.
        if (nLength == 0) {
            strOut += strText[i++];
            continue;
        }
        // towupper_l returns a single character, so only one-to-one case mappings can happen; a
        // character with no upper case comes back unchanged.
        Encode(static_cast<char32_t>(::towupper_l(static_cast<wint_t>(code), Utf8Locale())), strOut);
        i += nLength;
    }
    return strOut;
}
