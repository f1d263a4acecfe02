// SPDX-License-Identifier: GPL-3.0-or-later
#include "cue/CueText.h"

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <uchardet/uchardet.h>

namespace {

// Western European text is the most common legacy cue (five bytes, 0x81 0x8D
// 0x8F 0x90 0x9D, have no character there and make the sheet unusable).
const char* const kFallbackCharset = "CP1252";

// Opens an iconv converter from strFrom to UTF-8, and the unique_ptr closes it on every return.
// The output buffer is oversized first and then trimmed to what iconv wrote. For example, 10 input
// bytes get a 56-byte buffer; if iconv leaves nOutLeft at 44, the result is cut to 12 bytes.
std::optional<std::string> Convert(const std::string& strBytes, const std::string& strFrom, std::string& strReason)
{
    const iconv_t cd = iconv_open("UTF-8", strFrom.c_str());
    // iconv_open reports failure as (iconv_t)-1, not as null, so this is the only test that
    // catches an unknown name.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        strReason = "unknown character set " + strFrom;
        return std::nullopt;
    }
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    std::string strOut(strBytes.size() * 4 + 16, '\0');
    // iconv takes its input as a non-const char**, so the cast is needed only to match that
    // signature.
    char* pIn = const_cast<char*>(strBytes.data());
    size_t nInLeft = strBytes.size();
    char* pOut = strOut.data();
    size_t nOutLeft = strOut.size();
    // Every input byte becomes at most four output bytes, so E2BIG cannot happen.
    if (iconv(cd, &pIn, &nInLeft, &pOut, &nOutLeft) == static_cast<size_t>(-1)) {
        // An invalid byte sequence and one cut off at the end of the input both end up here.
        strReason = "its text is not valid " + strFrom;
        return std::nullopt;
    }
    // nOutLeft is the unused tail of the buffer, so the size minus nOutLeft is the length actually
    // written.
    strOut.resize(strOut.size() - nOutLeft);
    return strOut;
}

// Feeds all the bytes to uchardet at once. It falls back to CP1252 when the detector cannot be
// created or when its guess is empty, ASCII or UTF-8.
std::string GuessCharset(const std::string& strBytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                            uchardet_delete);
    if (!detector)
        return kFallbackCharset;
    uchardet_handle_data(detector.get(), strBytes.data(), strBytes.size());
    uchardet_data_end(detector.get());
    const std::string strGuess = uchardet_get_charset(detector.get());
    if (strGuess.empty() || strGuess == "ASCII" || strGuess == "UTF-8")
        return kFallbackCharset;  // not valid UTF-8 here, whatever the guess
    return strGuess;
}

bool StartsWith(const std::string& strBytes, const char* pszPrefix, size_t nLength)
{
    return strBytes.compare(0, nLength, pszPrefix, nLength) == 0;
}

}  // namespace

// Lead bytes C0, C1 and F5 to FF are rejected outright. C0 and C1 can only start overlong forms,
// and F5 to FF would go past U+10FFFF. For example, E2 82 AC has two follow bytes and builds
// 0x20AC, which is at least 0x800, so it is accepted.
bool IsValidUtf8(const std::string& strBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(strBytes.data());
    const auto* pEnd = p + strBytes.size();
    while (p < pEnd) {
        const unsigned char c = *p;
        int nFollow = 0;
        uint32_t nCode = 0;
        if (c < 0x80) {
            ++p;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            nFollow = 1;
            nCode = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            nFollow = 2;
            nCode = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            nFollow = 3;
            nCode = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its nFollow follow bytes must all lie before pEnd. A sequence cut off
        // at the end of the text fails here.
        if (pEnd - p <= nFollow)
            return false;
        for (int i = 1; i <= nFollow; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            nCode = (nCode << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        const uint32_t nMinimum = nFollow == 1 ? 0x80 : nFollow == 2 ? 0x800 : 0x10000;
        // For example, E0 80 80 decodes to 0, which is below 0x800, so it is rejected as overlong.
        if (nCode < nMinimum || (nCode >= 0xD800 && nCode <= 0xDFFF) || nCode > 0x10FFFF)
            return false;
        p += nFollow + 1;
    }
    return true;
}

std::optional<std::string> CueTextToUtf8(const std::string& strBytes, const std::string& strCharset,
                                         std::string& strReason)
{
    // A byte-order mark wins over strCharset, and the mark is stripped so it does not turn into
    // text. The UTF-8 mark is checked first.
    if (StartsWith(strBytes, "\xEF\xBB\xBF", 3)) {
        std::string strText = strBytes.substr(3);
        if (IsValidUtf8(strText))
            return strText;
        strReason = "its text is not valid UTF-8";
        return std::nullopt;
    }
    if (StartsWith(strBytes, "\xFF\xFE", 2))
        return Convert(strBytes.substr(2), "UTF-16LE", strReason);
    if (StartsWith(strBytes, "\xFE\xFF", 2))
        return Convert(strBytes.substr(2), "UTF-16BE", strReason);
    // Bytes without a mark that are already valid UTF-8 are returned as they are, so strCharset
    // only matters for other text.
    if (IsValidUtf8(strBytes))
        return strBytes;
    return Convert(strBytes, strCharset.empty() ? GuessCharset(strBytes) : strCharset, strReason);
}

// The converter is opened only as a test and closed at once. An empty name is reported as unknown
// even when iconv_open accepts it.
bool IsKnownCharset(const std::string& strCharset)
{
    const iconv_t cd = iconv_open("UTF-8", strCharset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return !strCharset.empty();
}
