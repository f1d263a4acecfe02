// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

std::string StringFormatV(const char* pszFormat, va_list args)
{
    va_list argsCopy;
    va_copy(argsCopy, args);
    // The first pass only measures, on a copy, because vsnprintf consumes the va_list and args is
    // still needed for the real write.
    const int nLength = std::vsnprintf(nullptr, 0, pszFormat, argsCopy);
    va_end(argsCopy);
    // A negative length (formatting error) and an empty result both give an empty string.
    if (nLength <= 0)
        return {};
    std::string strText(static_cast<size_t>(nLength), '\0');
    // The size passed is one more than the text so vsnprintf can put its terminating null in the
    // string's own terminator slot without cutting the last character.
    std::vsnprintf(strText.data(), strText.size() + 1, pszFormat, args);
    return strText;
}

std::string StringFormat(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    std::string strText = StringFormatV(pszFormat, args);
    va_end(args);
    return strText;
}

std::string TruncateUtf8(const std::string& strText, size_t nMaxChars)
{
    size_t nChars = 0;
    for (size_t i = 0; i < strText.size(); ++i) {
        // UTF-8 continuation bytes look like 10xxxxxx, so only ASCII and lead bytes count; for
        // "héllo" with nMaxChars 2, 'h' and the lead byte of 'é' count, and the next 'l' at index
        // 3 cuts the text to "hé".
        const bool bStartsChar = (static_cast<unsigned char>(strText[i]) & 0xC0) != 0x80;
        if (bStartsChar && nChars++ == nMaxChars)
            return strText.substr(0, i);
    }
    return strText;
}

std::string ResourceFailureCause(const std::exception& e)
{
    // An allocation failure carries no errno, so the ENOMEM text stands for it.
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return std::strerror(ENOMEM);
    if (const auto* pSystem = dynamic_cast<const std::system_error*>(&e))
        return pSystem->code().message();
    return {};
}
